#include "graphed/UListKeyDialog.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixKeyView.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(UListKeyDialog, UModalDialog, 0)

namespace {

struct ListKeyColumn {
    UTranslationRecord title;
    int width;
};
ListKeyColumn listKeyColumns[] {
    { { "Keys" }, 100 },
    { { "Categories" }, 100 },
    { { "Commands" }, 150 },
};
constexpr int listKeyColumnMinimum { 50 };

const FInitializer listKeyDialogHook(&UListKeyDialog::startUp, UListKeyDialog::hookName);

}  // namespace

UColumnList* UListKeyDialog::makeStandardColumns() {
    auto* columns = new UColumnList(0);
    for (ListKeyColumn& column : listKeyColumns)
        columns->addColumn(column.width, getTranslatedString(&column.title), listKeyColumnMinimum, 0);
    return columns;
}

bool UListKeyDialog::startUp() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && !defaults->getObject(defaultsSection, columnsKey, "UColumnList"))
        defaults->setObject(defaultsSection, columnsKey, makeStandardColumns());
    return true;
}

UListKeyDialog::UListKeyDialog(const URect& frame, std::int32_t style, const char* title, const std::vector<Row>& rows)
    : UModalDialog(frame, style | WindowResizable | WindowSizeGrip, title) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 8;
    const int buttonHeight = scheme ? scheme->getMetric(buttonHeightMetric) : 22;
    setSizeLimits(URect(defaultMinWidth, minimumHeight, maximumSide, maximumSide));
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    const CmObject* stored = defaults ? defaults->getObject(defaultsSection, columnsKey, "UColumnList") : nullptr;
    auto* columns = stored ? static_cast<UColumnList*>(stored->clone()) : makeStandardColumns();
    std::vector<UMatrixKeyView::Row> shown;
    shown.reserve(rows.size());
    for (const Row& row : rows) shown.push_back({ { row.key, row.category, row.command }, row.packedCode });
    grid = new UMatrixKeyView(URect(m, m, getWidth() - m, getHeight() - 2 * m - buttonHeight),
                              UMatrixView::rowListMode | UScrollView::headerFlag, columns, std::move(shown));
    columns->release();
    grid->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(grid);
    addOkCancelButtons(okTag, noCancelButton, nullptr);
    addHelpButton(helpTopic);
}

void UListKeyDialog::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    const std::int32_t tag = static_cast<const UValue*>(sender)->getTag();
    if (tag == okTag || tag == 0) {
        close();
        return;
    }
    UModalDialog::update(sender, message);
}

void UListKeyDialog::destroy() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && grid && grid->getColumnList())
        defaults->setObject(defaultsSection, columnsKey, grid->getColumnList()->clone());
    UModalDialog::destroy();
}
