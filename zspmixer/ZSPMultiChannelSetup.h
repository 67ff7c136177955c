#pragma once

// "ZSP Master Setup": the master's speakers edited on a working copy of the mixer's speaker
// arrangement, by the number of channels, a list of the speakers and the speakers drawn
// around the listener; OK hands a copy to the mixer, which rebuilds its master.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/UModalDialog.h"
#include "program/PPresetPointer.h"

#include <cstdint>

class PPresetView;
class SpeakerArrangementView;
class UIntValue;
class UMatrixView;
class UValue;
class UValueBox;
class ZSPMixerDevice;
class ZSPSpeakerArrangement;
class ZSPSpeakerListDef;
class ZSPSpeakerProperties;

class ZSPMultiChannelSetup : public UModalDialog {
    TARVEX_CLASS(ZSPMultiChannelSetup)

    static constexpr const char* title { "ZSP Master Setup" };
    static constexpr const char* helpTopic { "zsp master setup" };
    static constexpr int dialogWidth { 353 };
    static constexpr int dialogHeight { 365 };
    static constexpr std::int32_t dialogStyle { 1 };
    // Tags: the count box, the edit fields of the speaker list, OK and Cancel.
    static constexpr std::int32_t countTag { 0 };
    static constexpr std::int32_t labelTag { 1000 };
    static constexpr std::int32_t nameTag { 1001 };
    static constexpr std::int32_t azimuthTag { 1002 };
    static constexpr std::int32_t radiusTag { 1004 };
    static constexpr std::int32_t elevationTag { 1005 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr int minChannels { 2 };
    static constexpr int maxChannels { 8 };
    static constexpr float maxRadius { 1.4142135f };
    // The azimuth "-" stores: a speaker without a position.
    static constexpr float noPosition { 1000.0f };
    static constexpr float unplacedAzimuth { 360.0f };
    // The list shows azimuths from the front.
    static constexpr int frontAzimuth { 90 };
    static constexpr const char* noPositionText { "-" };

    ZSPMultiChannelSetup() = default;
    // A working copy of the mixer's arrangement (a default one without a mixer); the
    // mixer outlives the dialog.
    explicit ZSPMultiChannelSetup(ZSPMixerDevice* mixer);
    ~ZSPMultiChannelSetup() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // The edit rules: the text typed for the field of that tag into the speaker; false for
    // a tag that edits nothing. Text that does not parse keeps the value.
    static bool applyEdit(ZSPSpeakerProperties& speaker, std::int32_t tag, const char* text);
    static CmText azimuthText(const ZSPSpeakerProperties& speaker);
    static CmText radiusText(float radius);

    // Opens the edit field over a cell of the speaker's row.
    void beginEdit(int speaker, std::int32_t tag, const URect& cell, const char* text);
    bool isEditing() const;
    // The mixer's output port the speaker plays on: the speakers take the active ports in order.
    int outputPortOf(int speaker) const;

    ZSPSpeakerArrangement* getArrangement() const;
    PPresetView* getPresetView() const { return presetView; }
    UIntValue* getCountValue() const { return countValue; }
    UValueBox* getCountBox() const { return countBox; }
    UMatrixView* getSpeakerList() const { return speakerList; }
    ZSPSpeakerListDef* getListDef() const { return listDef; }
    SpeakerArrangementView* getSpeakerView() const { return speakerView; }
    int getEditedSpeaker() const { return editedSpeaker; }
    bool isAccepted() const { return accepted; }

private:
    void addControls();
    void countChanged();
    void speakerEdited(std::int32_t tag, const UValue& field);
    void arrangementChanged();
    void accept();
    void cancel();

    ZSPMixerDevice* mixer { nullptr };
    // The working copy, through a preset pointer: a chosen preset replaces it here and in
    // the speaker view at once.
    PPresetPointer arrangement;
    UIntValue* countValue { nullptr };  // held by the box
    UValueBox* countBox { nullptr };  // subviews from here on
    UMatrixView* speakerList { nullptr };
    ZSPSpeakerListDef* listDef { nullptr };  // owned by the list
    SpeakerArrangementView* speakerView { nullptr };
    PPresetView* presetView { nullptr };
    int editedSpeaker { -1 };
    bool accepted { false };
};
