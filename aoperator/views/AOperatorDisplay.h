#pragma once

// The parameter window of an operator without an editor of its own: a row per parameter,
// its name beside a box of its value (0 to 1); an edited box sets the parameter.

#include "collect/FSharedHolder.h"
#include "graphed/GEditor.h"

#include <vector>

class AOperator;
class UFloatValue;
class UValueBox;

class AOperatorDisplay : public GEditor {
    TARVEX_CLASS(AOperatorDisplay)

    static constexpr std::uint32_t editorStyle { 466 };
    static constexpr int margin { 5 };
    static constexpr int rowHeight { 20 };
    static constexpr int nameWidth { 120 };
    static constexpr int boxWidth { 70 };
    static constexpr int boxHeight { 16 };

    AOperatorDisplay() = default;
    // Not retained: the operator closes its window as it goes.
    AOperatorDisplay(const URect& frame, AOperator* op);
    ~AOperatorDisplay() override;

    // The operator's open window brought forward, else a display opened and attached to it.
    static UWindow* openFor(AOperator* op);

    // The user changed a box: its parameter follows.
    void update(CmObject* sender, FChangeMessage message) override;

    AOperator* getOperator() const { return op; }
    int getBoxCount() const { return static_cast<int>(boxes.size()); }
    UValueBox* getBox(int index) const { return boxes.at(static_cast<std::size_t>(index)); }
    UFloatValue* getValue(int index) const { return values.at(static_cast<std::size_t>(index)).get(); }

private:
    AOperator* op { nullptr };
    std::vector<FSharedHolder<UFloatValue>> values;
    std::vector<UValueBox*> boxes;  // subviews
};
