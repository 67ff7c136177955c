#include "aoperator/views/AOperatorDisplay.h"

#include "aoperator/AOperator.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UFloatValue.h"
#include "gui/views/ULabel.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(AOperatorDisplay, GEditor, 0)

namespace {

const URect operatorDisplayFrame(40, 40, 100, 200);

}  // namespace

AOperatorDisplay::AOperatorDisplay(const URect& frame, AOperator* op) : GEditor(frame, editorStyle), op(op) {
    if (op == nullptr) return;
    setTitle(op->getDisplayName().getChars());
    const int count = op->getNumParameters();
    for (int i = 0; i < count; ++i) {
        const int top = margin + i * rowHeight;
        CmText name;
        op->getParameterName(op->getParameterId(i), name);
        addSubview(new ULabel(URect(margin, top, margin + nameWidth, top + boxHeight), name.getChars(), 0, 0));
        FSharedHolder<UFloatValue> value(new UFloatValue(0.0f, 1.0f));
        value->setFloat(op->getEffectParameter(i));
        value->setClient(this, i);
        const int left = margin + nameWidth + margin;
        auto* box = new UValueBox(URect(left, top, left + boxWidth, top + boxHeight), 0, value.get(), nullptr, 0);
        addSubview(box);
        boxes.push_back(box);
        values.push_back(std::move(value));
    }
    setSize(UPoint(3 * margin + nameWidth + boxWidth, std::max(count, 1) * rowHeight + 2 * margin));
}

AOperatorDisplay::~AOperatorDisplay() {
    for (const FSharedHolder<UFloatValue>& value : values) value->setClient(nullptr, 0);
}

UWindow* AOperatorDisplay::openFor(AOperator* op) {
    if (op == nullptr) return nullptr;
    if (UWindow* open = op->getEditorWindow()) {
        open->select();
        return open;
    }
    auto* display = new AOperatorDisplay(operatorDisplayFrame, op);
    op->setEditorWindow(display);
    return display;
}

void AOperatorDisplay::update(CmObject* sender, FChangeMessage message) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (sender != values[i].get()) continue;
        if (op != nullptr && message != UValue::valueDestroyed)
            op->setEffectParameter(static_cast<int>(i), values[i]->getFloat());
        return;
    }
    GEditor::update(sender, message);
}
