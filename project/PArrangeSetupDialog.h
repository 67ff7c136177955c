#pragma once

// The modal "Project Setup" dialog of one project: start, length, frame
// rate, display format and offset, sample rate and record format. It reads
// the setup when it is built and writes it only on OK, which also stores the
// setup as the next new project's defaults and applies it in full.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class PArrangement;
class TTimeDomainValue;
class TTimeValue;
class UOptionMenu;
class UFormLayouter;

class PArrangeSetupDialog : public UModalDialog {
    TARVEX_CLASS(PArrangeSetupDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t displayFormatTag { 1000 };
    static constexpr std::int32_t frameRateTag { 1001 };
    static constexpr std::int32_t sampleRateTag { 1002 };
    static constexpr std::int32_t recordFormatTag { 1003 };
    static constexpr int dialogWidth { 290 };
    static constexpr int dialogHeight { 350 };
    static constexpr int labelWidth { 90 };
    static constexpr double shortestLength { 15.0 };
    static constexpr const char* rateFormat { "%d.%03d Hz" };
    static constexpr std::int32_t recordSizes[] { 16, 24, 32 };

    static UTranslationRecord titleText;

    PArrangeSetupDialog() = default;
    // On the document's setup; the document outlives the dialog.
    explicit PArrangeSetupDialog(PArrangement* document);
    ~PArrangeSetupDialog() override;

    // OK applies, Cancel closes, a frame rate shows the times at that rate.
    void update(CmObject* sender, FChangeMessage message) override;
    // The three times shown in the kind's domain (0 musical, 10 samples, else linear).
    void setFrameDomain(int kind);

    // "44.100 Hz" for 44100.
    static std::string rateText(int rate);

    TTimeValue* getStartValue() const { return startValue.get(); }
    TTimeValue* getLengthValue() const { return lengthValue.get(); }
    TTimeValue* getOffsetValue() const { return offsetValue.get(); }
    UOptionMenu* getFrameMenu() const { return frameMenu; }
    UOptionMenu* getDisplayMenu() const { return displayMenu; }
    UOptionMenu* getRateMenu() const { return rateMenu; }
    UOptionMenu* getRecordMenu() const { return recordMenu; }

private:
    void addTimeField(UFormLayouter& layout, const char* label, TTimeValue* value);
    UOptionMenu* addMenu(UFormLayouter& layout, const char* label, std::vector<std::string> texts, int shown,
                         std::int32_t tag);
    void addButtons(UFormLayouter& layout);
    void accept();

    PArrangement* document { nullptr };  // not retained
    FSharedHolder<TTimeValue> startValue;
    FSharedHolder<TTimeValue> lengthValue;
    FSharedHolder<TTimeValue> offsetValue;
    FSharedHolder<TTimeDomainValue> displayValue;
    std::vector<int> rates;
    UOptionMenu* frameMenu { nullptr };  // subviews
    UOptionMenu* displayMenu { nullptr };
    UOptionMenu* rateMenu { nullptr };
    UOptionMenu* recordMenu { nullptr };
};
