#include "aoperator/views/AOperatorWindow.h"

#include "aoperator/AOperatorContainer.h"
#include "aoperator/views/AOperatorContainerView.h"
#include "aoperator/views/AOperatorListView.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"

TARVEX_DEFINE_CLASS(AOperatorWindow, GEditor, 0)

namespace {

UTranslationRecord operatorWindowTitle { AOperatorWindow::titleText };
UTranslationRecord operatorListTitle { AOperatorListView::columnTitle };

// Rows selected one at a time; a press on a row may drag its prototype out.
constexpr std::uint32_t listStyle { UMatrixView::rowListMode | UMatrixView::singleSelection |
                                    UMatrixView::plainClickSelectsOne | UMatrixView::sourceDrags };

}  // namespace

AOperatorWindow::AOperatorWindow(const URect& frame, AOperatorContainer* container) : GEditor(frame, editorStyle) {
    setTitle(getTranslatedString(&operatorWindowTitle));
    const int width = getWidth();
    const int height = getHeight();
    canvas = new AOperatorContainerView(URect(0, 0, canvasWidth, canvasHeight), container);
    auto* scroller = new UScrollView(URect(canvasLeft, margin, width - margin, height - margin),
                                     UScrollView::horizontalBarFlag | UScrollView::verticalBarFlag, canvas);
    scroller->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(scroller);
    listView = new AOperatorListView(container ? container->getOperatorList() : nullptr);
    auto* columns = new UColumnList();
    columns->addColumn(AOperatorListView::columnWidth, getTranslatedString(&operatorListTitle), -1, 0);
    listGrid = new UMatrixView(URect(margin, margin, listRight, height - margin), listStyle, listView, columns);
    columns->release();
    listGrid->setRowCount(listView->getRowCount());
    listGrid->setAutosizeFlags(AutosizeFollowBottom);
    addSubview(listGrid);
}

AOperatorWindow* AOperatorWindow::openOperatorWindow(AOperatorContainer* container) {
    if (UDesktop* desktop = UDesktop::get())
        if (auto* existing = dynamic_cast<AOperatorWindow*>(desktop->findWindow(classRecord()->getName(), nullptr))) {
            existing->select();
            return existing;
        }
    auto* window = new AOperatorWindow(URect(40, 40, 560, 400), container);
    window->show();
    return window;
}
