#pragma once

// The info line of one part in the project window: its name, start, end,
// length, offset, mute and lock state, each edit an undoable command (a
// rename and a mute excepted, which change the part outside the history).

#include "timeedit/PEventInfoView.h"

#include <cstdint>

class MLockValue;
class MPartEvent;
class MRelativeTimeValue;
class UStringListValue;
class UStringValue;

class PPartInfoView : public PEventInfoView {
    TARVEX_CLASS(PPartInfoView)

    static constexpr std::int32_t nameTag { 1000 };
    static constexpr std::int32_t startTag { 1001 };
    static constexpr std::int32_t endTag { 1002 };
    static constexpr std::int32_t lengthTag { 1003 };
    static constexpr std::int32_t offsetTag { 1004 };
    static constexpr std::uint16_t fieldStyle { 18 };
    static constexpr std::uint16_t lockMenuStyle { 66 };
    static constexpr const char* registeredName { "Part Info" };
    static constexpr const char* startUpHookName { "PPartInfoView" };
    static constexpr const char* renameTitle { "Rename Part" };
    static constexpr const char* moveTitle { "Move Events" };
    static constexpr const char* sizeTitle { "Size Events" };
    static constexpr const char* offsetTitle { "Set Offset" };
    static constexpr const char* lockTitle { "Lock Event" };
    static constexpr const char* unlockTitle { "Unlock Event" };

    PPartInfoView() = default;
    PPartInfoView(MPartEvent* part, MTimeView* view);
    ~PPartInfoView() override;

    // The registry's creator: a part and the view that shows it.
    static CmObject* makeInfo(CmObject* model, CmObject* argument);
    // Registers the line as the info view (kind 207) of "MPartEvent".
    static void registerView();

    TTimeValue* getStartValue() const override { return startValue; }
    TTimeValue* getEndValue() const override { return endValue; }
    UStringValue* getNameValue() const { return nameValue; }
    MRelativeTimeValue* getLengthValue() const { return lengthValue; }
    MRelativeTimeValue* getOffsetValue() const { return offsetValue; }
    UStringListValue* getMuteValue() const { return muteValue; }
    MLockValue* getLockValue() const { return lockValue; }
    MPartEvent* getPart() const { return part; }

    void update(CmObject* sender, FChangeMessage message) override;

private:
    void refresh();
    void enableFields();
    void addFields();
    void nameEdited();
    void startEdited();
    void endEdited();
    void lengthEdited();
    void offsetEdited();
    void muteEdited();
    void lockEdited();

    MPartEvent* part { nullptr };  // retained
    UStringValue* nameValue { nullptr };  // owned, as are the values below
    TTimeValue* startValue { nullptr };
    TTimeValue* endValue { nullptr };
    MRelativeTimeValue* lengthValue { nullptr };
    MRelativeTimeValue* offsetValue { nullptr };
    UStringListValue* muteValue { nullptr };
    MLockValue* lockValue { nullptr };
    bool showing { false };
};
