#include "gui/grid/UMatrixKeyView.h"

#include "collect/FClass.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UMatrixDef.h"

#include <cctype>

TARVEX_DEFINE_CLASS(UMatrixKeyView, UMatrixView, 0)

namespace {

// Draws the view's rows and hands it the keys its cell area gets.
class UMatrixKeyViewDef : public UMatrixDef {
public:
    explicit UMatrixKeyViewDef(const std::vector<UMatrixKeyView::Row>* rows) : rows(rows) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override {
        if (row < 0 || row >= static_cast<int>(rows->size())) return true;
        const auto& texts = (*rows)[static_cast<std::size_t>(row)].texts;
        if (columnId < 0 || columnId >= static_cast<int>(texts.size())) return true;
        URect place = cell;
        place.left += UMatrixKeyView::textIndent;
        port->drawTextInRect(texts[static_cast<std::size_t>(columnId)].c_str(), place, leftAligned, 0);
        return true;
    }

    bool keyDown(const UKeyCode& key) override {
        auto* view = static_cast<UMatrixKeyView*>(getView());
        return view && view->jumpToKey(key);
    }

    const char* getRowText(int row) override {
        if (row < 0 || row >= static_cast<int>(rows->size())) return nullptr;
        const auto& texts = (*rows)[static_cast<std::size_t>(row)].texts;
        return texts.empty() ? nullptr : texts.front().c_str();
    }

private:
    static constexpr int leftAligned { 0x01 };
    const std::vector<UMatrixKeyView::Row>* rows;
};

}  // namespace

UMatrixKeyView::UMatrixKeyView(const URect& frame, std::uint32_t style, UColumnList* columns, std::vector<Row> given)
    : UMatrixView(frame, style, nullptr, columns), rows(std::move(given)) {
    setDef(new UMatrixKeyViewDef(&rows));
    setRowCount(static_cast<int>(rows.size()));
}

bool UMatrixKeyView::jumpToKey(const UKeyCode& key) {
    const char c = key.getCharacter();
    const char lowered = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::int32_t packed = UKeyCode(lowered, key.getCode(), key.getModifiers()).getPackedValue();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].packedCode != packed) continue;
        const int row = static_cast<int>(i);
        deselectAll();
        selectRow(row);
        scrollCellIntoView(0, row);
        return true;
    }
    return false;
}
