#pragma once

// The channel window: every section of one channel side by side (big fader, EQ,
// dynamics, bus and aux sends) with a menu choosing the channel. It follows the device's
// selected channel and keeps any extra width the user gave it.

#include "graphed/GEditor.h"

#include <vector>

class DS2416BaseChannel;
class DS2416ChannelWindowSetup;
class DS2416Device;
class DS2416MenuControl;
class URowColumn;
class UStringListValue;
class UValue;

class DS2416MixerChannelWindow : public GEditor {
    TARVEX_CLASS(DS2416MixerChannelWindow)

    static constexpr std::uint32_t windowStyle { 0x21FA };
    static constexpr const char* title { "DSP-Factory Channel" };
    static constexpr const char* titleFormat { "DSP-Factory Channel %s" };
    static constexpr int rowHeight { 426 };
    static constexpr int sectionKinds { 2 };
    static constexpr std::int32_t namesTag { 1 };

    DS2416MixerChannelWindow() = default;
    DS2416MixerChannelWindow(DS2416ChannelWindowSetup* setup, DS2416Device* device,
                             const std::vector<DS2416BaseChannel*>& channels);
    ~DS2416MixerChannelWindow() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // Edit Copy and Paste go to the device.
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode&) override { return false; }
    void focusGained() override { }
    void frameMoved() override;

    static DS2416MixerChannelWindow* getOpen();
    URowColumn* getSectionRow() const { return row; }
    UStringListValue* getNames() const { return names; }
    DS2416MenuControl* getChannelMenu() const { return channelMenu; }
    // Where the sections start: right of the automation strip.
    int getSectionsLeft() const;

private:
    void showChannel();
    void followSelection(int deviceIndex);
    int positionOf(const DS2416BaseChannel* channel) const;

    DS2416ChannelWindowSetup* setup { nullptr };
    DS2416Device* device { nullptr };
    std::vector<DS2416BaseChannel*> channels;
    UStringListValue* names { nullptr };
    DS2416MenuControl* channelMenu { nullptr };
    URowColumn* row { nullptr };
    UValue* selected { nullptr };
};
