#include "mixerwindows/JQFXPatchConnection.h"

#include "aoperator/AMasterInsert.h"
#include "aoperator/AOPatch.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapDisplay.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQFXPatchEdit.h"
#include "mixerwindows/JQMixerBitmaps.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(JQFXPatchConnection, UImage, 0)

namespace {

using B = JQMixerBitmaps;

// The marks share the width inside the frame's border.
constexpr int JQFXPatchConnectionSpan { 54 };

}  // namespace

JQFXPatchConnection::JQFXPatchConnection(const URect& frame, int slot, ANEffect* effect, int channels, UValue* onValue)
    : UImage(frame, B::get(B::patchIndicator)),
      effect(effect),
      channelCount(std::clamp(channels, 1, maxChannels)),
      slotIndex(std::clamp(slot, 0, AMasterInsert::slotCount - 1)),
      step(static_cast<int>(static_cast<double>(JQFXPatchConnectionSpan) / channelCount + 0.5)),
      onValue(onValue) {
    if (onValue != nullptr) {
        onValue->retain();
        onValue->addDependent(this);
    }
    for (int i = 0; i < channelCount; ++i) {
        states[i] = new UIntValue(JQFXPatchEdit::unpatched, JQFXPatchEdit::passesAndReturns);
        const int left = 1 + step / 2 + i * step;
        addSubview(
            new UBitmapDisplay(URect(left, 2, left + markWidth, 2 + markHeight), states[i], B::get(B::patchStates)));
    }
    readPatch();
}

JQFXPatchConnection::~JQFXPatchConnection() {
    if (onValue != nullptr) {
        onValue->removeDependent(this);
        onValue->release();
    }
    for (UValue*& state : states)
        if (state != nullptr) {
            state->release();
            state = nullptr;
        }
}

void JQFXPatchConnection::readPatch() {
    if (onValue != nullptr && onValue->getValue() == 0) {
        for (int i = 0; i < channelCount; ++i) states[i]->setValue(JQFXPatchEdit::unpatched);
        return;
    }
    AOperatorContainer* graph = AOperatorContainer::instance();
    auto* inserts =
        graph != nullptr ? dynamic_cast<AMasterInsert*>(graph->findOperator(AMasterInsert::insertName)) : nullptr;
    if (inserts == nullptr) return;
    AOPatch patch(AMasterInsert::defaultChannels, slotIndex);
    if (!inserts->getPatch(slotIndex, patch)) return;
    for (int i = 0; i < channelCount; ++i) {
        int input = AOPatch::none, output = AOPatch::none, number = 0;
        if (!patch.getInput(i, input, number)) input = AOPatch::none;
        if (!patch.getOutput(i, output, number)) output = AOPatch::none;
        states[i]->setValue(JQFXPatchEdit::readChannel(input, output).state);
    }
}

void JQFXPatchConnection::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == onValue && message == UValue::valueChanged) {
        readPatch();
        return;
    }
    UImage::update(sender, message);
}

bool JQFXPatchConnection::mouseDown(const UPoint&) {
    if (onValue == nullptr || onValue->getValue() == 0) return true;
    // The strip may be rebuilt while the editor runs.
    FSharedHolder<JQFXPatchConnection> keep(this);
    retain();
    FSharedHolder<JQFXPatchEdit> editor(new JQFXPatchEdit(slotIndex, effect, channelCount, onValue));
    editor->run();
    editor.reset();
    readPatch();
    return true;
}
