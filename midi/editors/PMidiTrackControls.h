#pragma once

// The control panel at the left of a MIDI track's lane: name, output and
// input port, channel, bank and program, mute, solo, record enable, lock and
// time base, and an activity meter for the track's MIDI.

#include "collect/FSharedHolder.h"
#include "timeedit/PTrackControls.h"

#include <cstdint>

class MMidiTrack;
class MMidiTrackEvent;
class PPort;
class UControl;
class UOptionMenu;
class UStringListValue;
class UStringValue;
class UTextEdit;
class UValue;

class PMidiTrackControls : public PTrackControls {
    TARVEX_CLASS(PMidiTrackControls)

    static constexpr std::uint32_t backgroundRgb { 0x4B7672 };
    static constexpr int frameWidth { 160 };
    static constexpr int frameHeight { 35 };
    static constexpr std::uint16_t menuStyle { 65 };
    static constexpr std::uint16_t switchStyle { 0x201 };
    // The pictures of the switches, shared with the audio track's header.
    enum Picture : int {
        soloPicture = 18122,
        mutePicture = 18123,
        recordPicture = 18125,
        timebasePicture = 18135,
        lockPicture = 18138
    };
    static constexpr int titleWidth { 87 };
    // Value tags.
    static constexpr std::int32_t nameTag { 0 };
    static constexpr std::int32_t timebaseTag { 4027 };
    static constexpr std::int32_t muteTag { 1027 };
    static constexpr std::int32_t soloTag { 1028 };
    static constexpr std::int32_t outputTag { 4008 };
    static constexpr std::int32_t channelTag { 4006 };
    static constexpr std::int32_t lockTag { 1 };
    static constexpr std::int32_t inputTag { 4007 };
    static constexpr std::int32_t bankTag { 4005 };
    static constexpr std::int32_t programTag { 4004 };
    static constexpr std::int32_t recordBlinkTag { 4021 };
    // The edit locks the Lock switch sets and clears together.
    static constexpr std::uint16_t lockFlags { 0x8 | 0x40 | 0x4000 };
    static constexpr std::int32_t performMessage { 2000 };
    static constexpr const char* setNameTitle { "Set Track Name" };
    static constexpr const char* toggleTimebaseTitle { "Toggle Timebase" };
    static constexpr const char* anyChannelText { "Any" };
    static constexpr int channelCount { 16 };
    static constexpr const char* portDataClass { "PMidiEvent" };

    PMidiTrackControls();
    explicit PMidiTrackControls(MMidiTrackEvent* trackEvent);
    ~PMidiTrackControls() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool layoutSubviews(const URect& oldClientRect) override;

    MMidiTrackEvent* getTrackEvent() const { return trackEvent; }
    UControl* findControlByTag(std::int32_t tag) const;
    UControl* getBankControl() const { return bankControl; }
    UControl* getProgramControl() const { return programControl; }
    UValue* getNameValue() const;

private:
    void buildControls();
    void addControl(UControl* control, std::int32_t tag, const char* tooltip);
    void rebuildBankAndProgram();
    void removeBankAndProgram();
    void nodeChanged();
    void trackChanged();
    void lockChanged(bool on);
    void valueEdited(UValue* value);
    void rename();
    void choosePort(bool input, int menuIndex);
    int routedPortItem(bool input) const;
    void showPorts();
    // The rows below the first two show only when the lane is tall enough for them whole.
    void showRowsThatFit();
    void toggleTimebase(bool musical);
    void setMuteOrSolo(bool solo, bool on);
    int flipSwitch(std::int32_t tag);
    MMidiTrack* getMidiTrack() const;
    // The user's modifier keys now.
    static int modifiers();

    MMidiTrackEvent* trackEvent { nullptr };
    MMidiTrack* midiTrack { nullptr };
    FSharedHolder<UStringValue> nameValue;
    FSharedHolder<UValue> timebaseValue;
    FSharedHolder<UValue> muteValue;
    FSharedHolder<UValue> soloValue;
    FSharedHolder<UValue> lockValue;
    FSharedHolder<UStringListValue> channelValue;
    // Subviews, not owned.
    UOptionMenu* outputMenu { nullptr };
    UOptionMenu* inputMenu { nullptr };
    UControl* bankControl { nullptr };
    UControl* programControl { nullptr };
    UView* activity { nullptr };
    UTextEdit* nameEdit { nullptr };
    bool applyingSoloOrMute { false };
};
