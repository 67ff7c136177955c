#include "graphed/GActionStackView.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GActionStackDef.h"
#include "graphed/UStackView.h"
#include "gui/grid/UColumnList.h"

TARVEX_DEFINE_CLASS(GActionStackView, UView, 0)

namespace {

UTranslationRecord actionColumnTitle { "Action" };

}  // namespace

GActionStackView::GActionStackView(const UPoint& topLeft, GActionProcessor* processor)
    : UView(URect(topLeft.x, topLeft.y, topLeft.x + viewWidth, topLeft.y + viewHeight), nullptr) {
    auto* columns = new UColumnList;
    // The description takes what the title leaves of the width.
    const int titleWidth = viewWidth / 3;
    columns->addColumn(titleWidth, getTranslatedString(&actionColumnTitle), minimumColumnWidth, 0);
    columns->addColumn(viewWidth - titleWidth, "", minimumColumnWidth, 0);
    def = new GActionStackDef(processor);
    grid = new UStackView(URect(0, 0, viewWidth, viewHeight), def, columns);
    columns->release();
    grid->setAutosizeFlags(AutosizeMask);
    grid->setRowCount(def->getRowCount());
    addSubview(grid);
}
