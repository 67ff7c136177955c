#pragma once

// The send column of the channel settings window: the bypass of all sends and, per send,
// its enable and pre/post switches, level knob and bus menu, bound to one channel. A
// double click on a bus menu opens the send effects rack.

#include "gui/views/UImage.h"

#include <array>

class UBitmapKnob;
class USwitch;
class ZSPChannel;
class ZSPChannelBusMenuControl;

class JQSendStrip : public UImage {
    TARVEX_CLASS(JQSendStrip)

    static constexpr int width { 118 };
    static constexpr int height { 340 };
    static constexpr int sendCount { 8 };
    static constexpr int rightColumn { 58 };
    static constexpr int rowOffsets[4] { 0, 74, 149, 223 };
    static constexpr int levelReset { 32767 };
    // The mixer device's window of the send effects.
    static constexpr int sendEffectsWindow { 1001 };

    JQSendStrip();

    // Every control bound to the channel's value, or to a value of its own for null.
    void setChannel(ZSPChannel* channel);
    // A bus menu's "DoubleClick" opens the send effects rack.
    int handleMessage(FMessage* message) override;

    USwitch* getBypass() const { return bypass; }
    USwitch* getEnable(int send) const { return enable[static_cast<std::size_t>(send)]; }
    USwitch* getPrePost(int send) const { return prePost[static_cast<std::size_t>(send)]; }
    UBitmapKnob* getLevel(int send) const { return level[static_cast<std::size_t>(send)]; }
    ZSPChannelBusMenuControl* getBusMenu(int send) const { return bus[static_cast<std::size_t>(send)]; }

private:
    void addSend(int send);

    ZSPChannel* channel { nullptr };  // the window's, not retained
    // Subviews, held by plain references.
    USwitch* bypass { nullptr };
    std::array<USwitch*, sendCount> enable {};
    std::array<USwitch*, sendCount> prePost {};
    std::array<UBitmapKnob*, sendCount> level {};
    std::array<ZSPChannelBusMenuControl*, sendCount> bus {};
};
