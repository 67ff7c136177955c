#pragma once

// The header of an automation lane: the track's name, the Write, Read, Mute
// and Lock buttons, the menu that chooses the row's parameter, a control for
// the parameter's live value, and the buttons that append and hide rows of
// the same track. Every row of one track is a lane group of its own: the
// header and the lane of a row show the same parameter.

#include "timeedit/PTrackControls.h"

#include <cstdint>

class MAutomationTrack;
class MAutomationTrackEvent;
class PAutoTagListValue;
class PAutoTrackView;
class PTrackList;
class UControl;
class ULabel;
class USwitch;
class UValue;

class PAutoTrackControls : public PTrackControls {
    TARVEX_CLASS(PAutoTrackControls)

    static constexpr int defaultWidth { 160 };
    static constexpr int defaultHeight { 35 };
    static constexpr std::uint32_t backgroundRgb { 0x385B32 };
    // Control tags and the commands of the buttons and the context menu.
    static constexpr std::int32_t menuTag { 1000 };
    static constexpr std::int32_t appendItem { 1001 };
    static constexpr std::int32_t hideItem { 1002 };
    static constexpr std::int32_t removeParameterItem { 1003 };
    static constexpr std::int32_t muteTag { 1027 };
    static constexpr std::int32_t lockTag { 1028 };
    // The track event's flags a lock sets: position, size and other edits.
    static constexpr std::uint16_t lockFlags { 0x8 | 0x40 | 0x4000 };
    static constexpr const char* removeRowMessage { "RemoveAuto" };
    static constexpr const char* removeParameterTitle { "Remove Parameter" };
    enum Picture : int {
        writePicture = 18127,
        readPicture = 18128,
        mutePicture = 18123,
        rowPicture = 18131,
        lockPicture = 18138
    };

    PAutoTrackControls();
    explicit PAutoTrackControls(MAutomationTrackEvent* track);
    ~PAutoTrackControls() override;

    static CmObject* makeControls(CmObject* model, CmObject* argument);

    void setTrackListEntry(PTrackListEntry* newEntry) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    MAutomationTrackEvent* getAutoTrack() const { return autoTrack; }
    MAutomationTrack* getAutomationTrack() const;
    PAutoTagListValue* getMenuValue() const { return menuValue; }
    UValue* getLockValue() const { return lockValue; }
    UValue* getMuteValue() const { return muteValue; }
    USwitch* getWriteSwitch() const { return writeSwitch; }
    UControl* getValueControl() const { return valueControl; }
    // The first lane of the row, or null.
    PAutoTrackView* getLane() const;

    // The row's lanes and headers show the tag, and the row keeps it.
    void showTagInGroup(std::int32_t tag);
    static void showTagInRow(PTrackListEntry* row, std::int32_t tag);
    // The menu, the Mute button and the value control follow the tag.
    void showTag(std::int32_t tag);
    // A row after this one: with all, one for each parameter no lane shows yet.
    void appendRows(bool all);
    // This row goes while the track has another; false when it is the last.
    bool removeRow();
    // Every point of the shown parameter, and its table entry while there is another.
    void removeParameter();
    // The menu's choice: "Add" asks for parameters, an index shows its tag.
    void menuChosen();

protected:
    // Runs "Add Parameter" and answers the tag added first, or -1.
    virtual std::int32_t askForParameter();

private:
    void buildControls();
    void refreshFromTrack();
    void refreshController();
    void followWrittenParameter();
    void placeValueControl(UValue* value);
    void setLocked(bool locked);
    USwitch* addSwitch(const URect& frame, UValue* value, int picture, const char* tip);
    int onContextMenu(FMessage* message);
    bool selectsAllEvents() const;
    int onCommand(std::int32_t tag);
    PTrackList* trackList() const;

    MAutomationTrackEvent* autoTrack { nullptr };  // retained
    PAutoTagListValue* menuValue { nullptr };  // owned
    UValue* lockValue { nullptr };  // owned
    UValue* muteValue { nullptr };  // owned
    UValue* appendValue { nullptr };  // owned
    UValue* hideValue { nullptr };  // owned
    ULabel* nameLabel { nullptr };
    USwitch* writeSwitch { nullptr };
    USwitch* readSwitch { nullptr };
    UControl* menuControl { nullptr };
    UControl* valueControl { nullptr };
    int rememberedIndex { 0 };
    // The first parameter these controls showed while it had no points, until it is
    // written, another is written or the user chooses one; -1 when there is none.
    std::int32_t untouchedFirst { -1 };
};
