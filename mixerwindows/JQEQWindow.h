#pragma once

// The channel settings window: everything of one engine mixer channel side by side, a
// control strip, the channel's strip as in the mixer window, its inserts, its sends and
// its equaliser. It shows one channel at a time and follows the mixer's current channel.

#include "graphed/GEditor.h"

class JQChannelStrip;
class JQEQControlStrip;
class JQInsertStrip;
class JQSendStrip;
class UKeyCode;
class ZSPChannel;
class ZSPEqStrip;
class ZSPMixerDevice;
struct UTranslationRecord;

class JQEQWindow : public GEditor {
    TARVEX_CLASS(JQEQWindow)

    static constexpr const char* hookName { "JQEQWindow" };
    static constexpr std::uint32_t windowStyle { 0x23F2 };
    static constexpr int backgroundColour { 10 };
    static constexpr int clientHeight { 340 };
    // The window kind the channel keeps with the place of a closed window.
    static constexpr int closedKind { 4 };
    static UTranslationRecord titlePrefix;

    JQEQWindow() = default;
    // Shown, counted among the mixer's open windows (its channel meters run), on the channel.
    explicit JQEQWindow(ZSPChannel* channel);
    ~JQEQWindow() override;

    // Every column turns to the channel; nothing for the one shown.
    void setChannel(ZSPChannel* channel);
    ZSPChannel* getChannel() const { return channel; }
    // "ZSP Channel Settings - " and the channel's name.
    void updateTitle();
    // The context menu (2005) with the mixer settings commands, and its choice (1002).
    int handleMessage(FMessage* message) override;
    // Right and Left step the mixer's current channel, which the window follows.
    bool keyDown(const UKeyCode& key) override;

    JQEQControlStrip* getControlStrip() const { return controlStrip; }
    JQChannelStrip* getChannelStrip() const { return channelStrip; }
    JQInsertStrip* getInsertStrip() const { return insertStrip; }
    JQSendStrip* getSendStrip() const { return sendStrip; }
    ZSPEqStrip* getEqStrip() const { return eqStrip; }

private:
    void stepCurrentChannel(int step);
    int fillContextMenu(FMessage* message);
    int menuChosen(FMessage* message);

    // Not retained: the device lives from start-up to program end.
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* channel { nullptr };  // retained
    // Subviews.
    JQEQControlStrip* controlStrip { nullptr };
    JQChannelStrip* channelStrip { nullptr };
    JQInsertStrip* insertStrip { nullptr };
    JQSendStrip* sendStrip { nullptr };
    ZSPEqStrip* eqStrip { nullptr };
};
