#pragma once

// The header of one audio track in the track list: name, record enable,
// mute, solo, time base and level meters, and from 32 pixels on a second row
// of monitor, aux, equalizer, insert, stereo and lock switches. It renames
// the track, locks it, switches its time base, disables it from its context
// menu and answers "Solo", "Mute" and "Record Enable" for the selected track.

#include "collect/FSharedHolder.h"
#include "timeedit/PTrackControls.h"

#include <cstdint>
#include <vector>

class MAudioTrack;
class MAudioTrackEvent;
class MAudioTrackFolder;
class PChannel;
class UBarScale;
class UBlinkSwitch;
class UDrawPort;
class UStringValue;
class USwitch;
class UTextEdit;
class UValue;

class PAudioTrackControls : public PTrackControls {
    TARVEX_CLASS(PAudioTrackControls)

    // Value tags (client: the panel).
    static constexpr std::int32_t automationTag { 1000 };
    static constexpr std::int32_t nameTag { 1001 };
    static constexpr std::int32_t timeBaseTag { 1002 };
    static constexpr std::int32_t muteTag { 1027 };
    static constexpr std::int32_t soloTag { 1028 };
    static constexpr std::int32_t lockTag { 0 };
    // Channel parameters the controls show.
    static constexpr std::int32_t monitorParameter { 4001 };
    static constexpr std::int32_t recordParameter { 4002 };
    static constexpr std::int32_t auxParameter { 1029 };
    static constexpr std::int32_t equalizerParameter { 1030 };
    static constexpr std::int32_t insertParameter { 1031 };
    // The channel's own Mute and Solo, which the switches show whoever sets them.
    static constexpr std::int32_t muteParameter { 1027 };
    static constexpr std::int32_t soloParameter { 1028 };
    static constexpr std::int32_t leftMeterParameter { 4009 };
    static constexpr std::int32_t leftPeakParameter { 4010 };
    static constexpr std::int32_t rightMeterParameter { 4011 };
    static constexpr std::int32_t rightPeakParameter { 4012 };
    // The transport's record switch, which the record button blinks with.
    static constexpr std::int32_t transportRecordParameter { 4021 };
    // Layouts: by height.
    static constexpr int smallMode { 0 };
    static constexpr int twoRowMode { 1 };
    static constexpr int tallMode { 2 };
    static constexpr int twoRowHeight { 32 };
    static constexpr int tallHeight { 70 };
    static constexpr int defaultWidth { 160 };
    static constexpr int defaultHeight { 35 };
    // Meters: one wide, or two narrow for a stereo track.
    static constexpr int meterLeft { 148 };
    static constexpr int meterRight { 157 };
    static constexpr int narrowMeterRight { 152 };
    static constexpr int secondMeterLeft { 153 };
    static constexpr int meterTop { 2 };
    static constexpr std::uint32_t meterStyle { 2 };
    static constexpr std::uint32_t meterAutosize { 0xE00 };
    static constexpr std::uint32_t cornerAutosize { 0x800 };
    static constexpr std::uint16_t panelSwitchStyle { 513 };
    static constexpr std::uint16_t plainSwitchStyle { 1 };
    static constexpr std::uint16_t nameDisplayFlags { 1 };
    // Meter bands, from the top, as fractions of the meter's height.
    static constexpr double redBand { 0.02 };
    static constexpr double yellowBand { 0.17 };
    // Background colours: enabled and disabled track.
    static constexpr std::uint32_t enabledRgb { 0x505161 };
    static constexpr std::uint32_t disabledRgb { 0x787989 };
    // Button pictures.
    enum Picture : int {
        auxPicture = 18120,
        equalizerPicture = 18121,
        soloPicture = 18122,
        mutePicture = 18123,
        monitorPicture = 18124,
        recordPicture = 18125,
        stereoPicture = 18126,
        automationPicture = 18131,
        insertPicture = 18132,
        timeBasePicture = 18135,
        lockPicture = 18138
    };
    // Context menu items.
    static constexpr std::int32_t showAutomationItem { 5000 };
    static constexpr std::int32_t showAllAutomationItem { 5001 };
    static constexpr std::int32_t disableTrackItem { 5002 };
    static constexpr std::int32_t enableTrackItem { 5003 };
    static constexpr std::int32_t autoFadesItem { 5004 };
    static constexpr const char* renameDescription { "Set Track Name" };
    static constexpr const char* timeBaseDescription { "Toggle Timebase" };

    // No track, no controls (the class registry's factory).
    PAudioTrackControls();
    explicit PAudioTrackControls(MAudioTrackFolder* folder);
    ~PAudioTrackControls() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool setFrame(const URect& frame, bool invalidate) override;

    void layoutControls();
    // Shows or hides the rows of the automation track (of this track, or of every audio track).
    void showAutomation(bool show, bool usedOnly, bool allTracks);

    int getLayoutMode() const { return layoutMode; }
    MAudioTrackFolder* getFolder() const { return folder.get(); }
    UValue* getNameValue() const;
    UValue* getAutomationValue() const { return automationValue; }
    USwitch* getSoloSwitch() const { return soloSwitch; }
    USwitch* getMuteSwitch() const { return muteSwitch; }
    UBlinkSwitch* getRecordSwitch() const { return recordSwitch; }
    USwitch* getLockSwitch() const { return lockSwitch; }
    USwitch* getTimeBaseSwitch() const { return timeBaseSwitch; }
    USwitch* getMonitorSwitch() const { return monitorSwitch; }
    UBarScale* getFirstMeter() const { return firstMeter; }
    UBarScale* getSecondMeter() const { return secondMeter; }
    // The meters' drawing: black background, red, yellow and green bands.
    static void drawMeter(int part, UBarScale* scale, UDrawPort& port, const URect& rect);

private:
    MAudioTrackEvent* audioTrackEvent() const;
    MAudioTrack* audioTrack() const;
    void clearControls();
    void createControls();
    USwitch* addSwitch(const URect& frame, UValue* value, int picture, std::uint16_t style, const char* tip);
    void updateFromTrack();
    void bindChannel(PChannel* channel);
    void unbindChannel();
    void layoutMeters(bool stereo);
    void bindOptional(USwitch* control, std::int32_t parameter);
    void setSwitchesFromTrack();
    void watchChannelSwitches(UValue* mute, UValue* solo);
    void folderChanged();
    void nameEdited();
    void lockChanged();
    void timeBaseChanged();
    void soloOrMuteChanged(bool solo);
    int onContextMenu(FMessage* message);
    int onMenuItem(std::int32_t tag);
    int onAction(FMessage* message);
    void setTrackEnabled(bool enabled);

    FSharedHolder<MAudioTrackFolder> folder;
    UStringValue* nameValue { nullptr };  // owned
    PChannel* channel { nullptr };  // not retained
    // The bound channel's Mute and Solo, watched while bound (not retained).
    UValue* channelMute { nullptr };
    UValue* channelSolo { nullptr };
    UBlinkSwitch* recordSwitch { nullptr };
    USwitch* monitorSwitch { nullptr };
    USwitch* soloSwitch { nullptr };
    USwitch* muteSwitch { nullptr };
    USwitch* auxSwitch { nullptr };
    USwitch* equalizerSwitch { nullptr };
    USwitch* insertSwitch { nullptr };
    UBarScale* firstMeter { nullptr };
    UBarScale* secondMeter { nullptr };
    USwitch* stereoSwitch { nullptr };
    USwitch* automationSwitch { nullptr };
    USwitch* timeBaseSwitch { nullptr };
    USwitch* lockSwitch { nullptr };
    UValue* automationValue { nullptr };  // owned
    std::vector<std::int32_t> rememberedParameters;
    int layoutMode { -1 };
    bool updating { false };
};
