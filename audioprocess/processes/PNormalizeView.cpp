#include "audioprocess/processes/PNormalizeView.h"

#include "audio/PDbValue.h"
#include "audioprocess/processes/PAProcessWithNormalize.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"

TARVEX_DEFINE_CLASS(PNormalizeView, UView, 0)

namespace {

UTranslationRecord normalizeGroupTitle { "Normalize" };
UTranslationRecord normalizeGroupBefore { "Before" };
UTranslationRecord normalizeGroupAfter { "After" };
constexpr int normalizeGroupRow { 18 };
constexpr int normalizeGroupTop { 20 };
constexpr int normalizeGroupMargin { 6 };
constexpr int normalizeGroupCheckWidth { 65 };
constexpr std::int32_t normalizeGroupFrameStyle { 2 };

}  // namespace

PNormalizeView::PNormalizeView() : UView(URect(0, 0, width, height), getTranslatedString(&normalizeGroupTitle)) {
}

PNormalizeView::PNormalizeView(const UPoint& origin, PAProcessWithNormalize* process)
    : UView(URect(origin.x, origin.y, origin.x + width, origin.y + height), getTranslatedString(&normalizeGroupTitle)),
      process(process) {
    auto* frame =
        new UFrame(URect(0, 0, width, height), normalizeGroupFrameStyle, getTranslatedString(&normalizeGroupTitle));
    addSubview(frame);
    const auto row = [&](int index, FSharedHolder<UIntValue>& on, bool value, std::int32_t switchTag,
                         FSharedHolder<PDbValue>& level, double linear, std::int32_t levelTag,
                         UTranslationRecord* title) {
        const int top = normalizeGroupTop + index * (normalizeGroupRow + normalizeGroupMargin);
        on.reset(new UIntValue(0, 1));
        on->setValue(value ? 1 : 0);
        on->setClient(this, switchTag);
        level.reset(new PDbValue(-50.0f, 0.0f));
        level->setGain(static_cast<float>(linear));
        level->setClient(this, levelTag);
        frame->addSubview(new UCheckBox(
            URect(normalizeGroupMargin, top, normalizeGroupMargin + normalizeGroupCheckWidth, top + normalizeGroupRow),
            on.get(), getTranslatedString(title)));
        auto* box = new UValueBox(URect(normalizeGroupMargin + normalizeGroupCheckWidth, top,
                                        width - normalizeGroupMargin, top + normalizeGroupRow),
                                  0, level.get(), nullptr, 0);
        frame->addSubview(box);
    };
    row(0, before, process->normalizeBefore, beforeTag, levelBefore, process->levelBefore, levelBeforeTag,
        &normalizeGroupBefore);
    row(1, after, process->normalizeAfter, afterTag, levelAfter, process->levelAfter, levelAfterTag,
        &normalizeGroupAfter);
}

PNormalizeView::~PNormalizeView() {
    for (UValue* value : { static_cast<UValue*>(before.get()), static_cast<UValue*>(after.get()),
                           static_cast<UValue*>(levelBefore.get()), static_cast<UValue*>(levelAfter.get()) })
        if (value) value->setClient(nullptr, 0);
}

void PNormalizeView::update(CmObject* sender, FChangeMessage message) {
    if (process && message == UValue::valueChanged) {
        if (sender == before.get()) {
            process->normalizeBefore = before->getValue() != 0;
            return;
        }
        if (sender == after.get()) {
            process->normalizeAfter = after->getValue() != 0;
            return;
        }
        if (sender == levelBefore.get()) {
            process->levelBefore = levelBefore->getGain();
            return;
        }
        if (sender == levelAfter.get()) {
            process->levelAfter = levelAfter->getGain();
            return;
        }
    }
    UView::update(sender, message);
}
