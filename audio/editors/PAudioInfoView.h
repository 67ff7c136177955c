#pragma once

// The info line of one selected audio event: its description, the name of
// its clip, start, end, snap position, length, offset, volume, fade lengths,
// mute and lock state. Each edit becomes the matching command; a drag of the
// volume box changes the event live and ends as one undo step from the
// volume the drag began with.

#include "timeedit/PEventInfoView.h"

#include <cstdint>
#include <optional>

class MAudioEvent;
class MLockValue;
class MRelativeTimeValue;
class PDbValue;
class UStringListValue;
class UStringValue;

class PAudioInfoView : public PEventInfoView {
    TARVEX_CLASS(PAudioInfoView)

    static constexpr std::int32_t textTag { 1024 };
    static constexpr std::int32_t startTag { 10000 };
    static constexpr std::int32_t endTag { 10001 };
    static constexpr std::int32_t lengthTag { 10002 };
    static constexpr std::int32_t offsetTag { 10003 };
    static constexpr std::int32_t snapTag { 10004 };
    static constexpr std::int32_t volumeTag { 10005 };
    static constexpr std::int32_t fadeInTag { 10006 };
    static constexpr std::int32_t fadeOutTag { 10007 };
    static constexpr std::uint16_t fieldStyle { 18 };
    static constexpr std::uint16_t lockMenuStyle { 66 };
    static constexpr std::uint16_t volumeBoxStyle { 272 };
    static constexpr float minimumDb { -60.0f };
    static constexpr float maximumDb { 6.0f };
    static constexpr const char* unitText { "dB" };
    static constexpr const char* registeredName { "Audio Event Info" };
    static constexpr const char* startUpHookName { "PAudioInfoView" };
    static constexpr const char* descriptionTitle { "Set Event Description" };
    static constexpr const char* moveTitle { "Move Events" };
    static constexpr const char* sizeTitle { "Size Events" };
    static constexpr const char* offsetTitle { "Set Offset" };
    static constexpr const char* volumeTitle { "Set Volume" };
    static constexpr const char* fadeInTitle { "Modify Fade In" };
    static constexpr const char* fadeOutTitle { "Modify Fade Out" };
    static constexpr const char* lockTitle { "Lock Event" };
    static constexpr const char* unlockTitle { "Unlock Event" };

    PAudioInfoView() = default;
    PAudioInfoView(MAudioEvent* event, MTimeView* view);
    ~PAudioInfoView() override;

    // The registry's creator: an audio event and the view that shows it.
    static CmObject* makeInfo(CmObject* model, CmObject* argument);
    // Registers the line as the info view (kind 207) of "MAudioEvent".
    static void registerView();

    TTimeValue* getStartValue() const override { return startValue; }
    TTimeValue* getEndValue() const override { return endValue; }
    UStringValue* getDescriptionValue() const { return descriptionValue; }
    UStringValue* getFileValue() const { return fileValue; }
    TTimeValue* getSnapValue() const { return snapValue; }
    MRelativeTimeValue* getLengthValue() const { return lengthValue; }
    MRelativeTimeValue* getOffsetValue() const { return offsetValue; }
    PDbValue* getVolumeValue() const { return volumeValue; }
    MRelativeTimeValue* getFadeInValue() const { return fadeInValue; }
    MRelativeTimeValue* getFadeOutValue() const { return fadeOutValue; }
    UStringListValue* getMuteValue() const { return muteValue; }
    MLockValue* getLockValue() const { return lockValue; }
    MAudioEvent* getAudioEvent() const { return audioEvent; }
    // The event's volume before a drag of the volume box, while one runs.
    std::optional<float> getSavedVolume() const { return savedVolume; }

    void update(CmObject* sender, FChangeMessage message) override;

private:
    void addFields();
    void refresh();
    void enableFields();
    void fileEdited();
    void descriptionEdited();
    void startEdited();
    void endEdited();
    void lengthEdited();
    void offsetEdited();
    void snapEdited();
    void volumeEdited();
    void fadeEdited(bool fadeIn);
    void muteEdited();
    void lockEdited();
    double globalSnap() const;

    MAudioEvent* audioEvent { nullptr };  // retained
    UStringValue* descriptionValue { nullptr };  // owned, as are the values below
    UStringValue* fileValue { nullptr };
    TTimeValue* startValue { nullptr };
    TTimeValue* endValue { nullptr };
    TTimeValue* snapValue { nullptr };
    MRelativeTimeValue* lengthValue { nullptr };
    MRelativeTimeValue* offsetValue { nullptr };
    PDbValue* volumeValue { nullptr };
    MRelativeTimeValue* fadeInValue { nullptr };
    MRelativeTimeValue* fadeOutValue { nullptr };
    UStringListValue* muteValue { nullptr };
    MLockValue* lockValue { nullptr };
    // Kept by this line for its own event only, so that a drag that never ended cannot
    // write its volume into another event.
    std::optional<float> savedVolume;
    bool showing { false };
};
