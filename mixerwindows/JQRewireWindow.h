#pragma once

// The panel of a ReWire device: one row per audio channel of the device, with a switch
// that opens or closes the channel (and with it its submixer channel) and a field that
// renames the channel as the mixer shows it. Up to 16 rows show; more scroll. The rows
// follow the device's change announcements and the renaming of group channels.

#include "graphed/GEditor.h"

class URowColumn;
class ZSPReWireDevice;

class JQRewireWindow : public GEditor {
    TARVEX_CLASS(JQRewireWindow)

    static constexpr const char* startUpHookName { "JQRewireWindow" };
    static constexpr std::uint32_t windowStyle { 12795 };
    static constexpr int openingLeft { 150 };
    static constexpr int openingTop { 150 };
    static constexpr int rowWidth { 340 };
    static constexpr int rowHeight { 19 };
    static constexpr int headerHeight { 28 };
    static constexpr int visibleRows { 16 };
    static constexpr int scrollBarMetric { 6 };
    // Bitmaps, shared by every window.
    static constexpr int headerBitmap { 18205 };
    static constexpr int rowBitmap { 18206 };
    static constexpr int switchBitmap { 18207 };

    // A window without device (made by class name).
    JQRewireWindow() = default;
    explicit JQRewireWindow(ZSPReWireDevice* device);
    ~JQRewireWindow() override;

    // The start-up hook: ReWire devices open this window as their panel.
    static bool startUp();

    // When the sender is the device: every row shows the channel's state again.
    void update(CmObject* sender, FChangeMessage message) override;
    void refreshRows();

    ZSPReWireDevice* getDevice() const { return device; }
    int getBuiltChannelCount() const { return builtChannels; }
    URowColumn* getColumn() const { return column; }

private:
    void build();

    ZSPReWireDevice* device { nullptr };  // not retained; the window is its dependent
    URowColumn* column { nullptr };
    int builtChannels { 0 };
    int scrollBarWidth { 0 };
};
