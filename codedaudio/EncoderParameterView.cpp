#include "codedaudio/EncoderParameterView.h"

#include "codedaudio/EncoderParameterValue.h"

#include "collect/FClass.h"
#include "gui/controls/UValueBox.h"
#include "gui/geometry/URect.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(EncoderParameterView, UView, 0)

namespace {

constexpr int parameterNameSize = 100;

}  // namespace

EncoderParameterView::EncoderParameterView(ANEffect* edited, const char* title, int editorMode)
    : UView(URect(0, 0, viewWidth, rowHeight), title), effect(edited), mode(editorMode) {
    ZspEffect* record = effect != nullptr ? effect->getRecord() : nullptr;
    parameterCount = record != nullptr ? std::max(record->numParams, 0) : 0;
    setFrame(URect(0, 0, viewWidth, std::max(parameterCount, 1) * rowHeight), false);
    for (int index = 0; index < parameterCount; ++index) {
        char name[parameterNameSize] {};
        effect->dispatch(ZspOpGetParameterName, index, 0, name, 0.0f);
        name[parameterNameSize - 1] = '\0';
        const float value = record->getParameter != nullptr ? record->getParameter(record, index) : 0.0f;
        auto* shown = new EncoderParameterValue(effect, index, steps);
        shown->setValue(static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * steps)));
        auto* box = new UValueBox(URect(0, index * rowHeight, viewWidth, (index + 1) * rowHeight - 2), 0, shown, name,
                                  titleIndent);
        shown->release();
        box->setClient(this, index);
        addSubview(box);
    }
}

void EncoderParameterView::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    ZspEffect* record = effect != nullptr ? effect->getRecord() : nullptr;
    if (value == nullptr || record == nullptr || record->setParameter == nullptr || value->getTag() < 0 ||
        value->getTag() >= parameterCount) {
        UView::update(sender, message);
        return;
    }
    record->setParameter(record, value->getTag(), static_cast<float>(value->getValue()) / steps);
}
