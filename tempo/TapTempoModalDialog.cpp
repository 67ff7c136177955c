#include "tempo/TapTempoModalDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UFloatValue.h"
#include "gui/views/UTextView.h"

#include <cmath>

TARVEX_DEFINE_CLASS(TapTempoModalDialog, UModalDialog, 0)

UTranslationRecord TapTempoModalDialog::titleText { "Tap Tempo" };
UTranslationRecord TapTempoModalDialog::promptText {
    "Tap the space bar or mouse button to set tempo.\nPress the ESC key when you are done."
};

namespace {

constexpr int tapDialogMarginMetric { 0 };
constexpr int tapPromptHeight { 40 };
constexpr int tapTempoWidth { 120 };
constexpr int tapTempoHeight { 24 };
constexpr int tapTempoFieldWidth { 80 };
constexpr const char* tapTempoUnit { "BPM" };
constexpr double millisecondsPerMinute { 60000.0 };

}  // namespace

TapTempoModalDialog::TapTempoModalDialog(float initialBpm)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), dialogStyle, getTranslatedString(&titleText)) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(tapDialogMarginMetric) : 8;
    const int width = dialogWidth;
    // Two lines of instructions: a text view wraps them over its whole width, where a
    // text display would squeeze them as a one-line title beside an empty field.
    addSubview(new UTextView(URect(m, m, width - m, m + tapPromptHeight), getTranslatedString(&promptText),
                             UTextLayout::alignLeft));
    tempo = new UFloatValue(lowestTempo, highestTempo);
    tempo->setDecimals(1);
    tempo->setFloat(initialBpm);
    const int left = (width - tapTempoWidth) / 2;
    const int top = m + tapPromptHeight + m;
    // The field leaves room for its unit beside it.
    addSubview(new UTextDisplay(URect(left, top, left + tapTempoWidth, top + tapTempoHeight), 0, tempo, tapTempoUnit,
                                tapTempoFieldWidth));
    tempo->release();
    sizeToFitSubviews(m, m);
    requestTicks();
}

std::int64_t TapTempoModalDialog::now() {
    const UController* controller = UController::get();
    return controller ? static_cast<std::int64_t>(controller->getTickCount()) : 0;
}

void TapTempoModalDialog::tap() {
    const std::int64_t time = now();
    if (lastTap >= 0 && tempo) {
        const std::int64_t interval = time - lastTap;
        ++intervals;
        sum += static_cast<float>(interval);
        if (interval > 0) tempo->setFloat(static_cast<float>(millisecondsPerMinute / static_cast<double>(interval)));
    }
    lastTap = time;
}

void TapTempoModalDialog::applyAverage() {
    if (sum <= 0.0f || tempo == nullptr) return;
    const double average = intervals * millisecondsPerMinute / sum;
    tempo->setFloat(static_cast<float>(std::trunc(average * 10.0) / 10.0));
}

float TapTempoModalDialog::getTempo() {
    if (tempo == nullptr) return fallbackTempo;
    if (intervals > 0) applyAverage();
    return tempo->getFloat();
}

bool TapTempoModalDialog::tick() {
    if (intervals > minimumIntervals && now() - lastTap > pauseMilliseconds) {
        applyAverage();
        lastTap = -1;
        sum = 0.0f;
        intervals = 0;
    }
    return false;
}

bool TapTempoModalDialog::keyDown(const UKeyCode& key) {
    if (key.getCode() == UKeyCode::codeSpace) {
        tap();
        return true;
    }
    return UModalDialog::keyDown(key);
}

bool TapTempoModalDialog::mouseDown(const UPoint& point) {
    tap();
    return UModalDialog::mouseDown(point);
}
