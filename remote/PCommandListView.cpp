#include "remote/PCommandListView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "remote/PCommandListDef.h"
#include "remote/PRemote.h"
#include "remote/PRemoteContainerView.h"

TARVEX_DEFINE_CLASS(PCommandListView, UView, 0)

UTranslationRecord PCommandListView::columnTitles[3] { { "Button" }, { "Category" }, { "Command" } };

PCommandListView::PCommandListView(PRemote* remote) : UView(URect(0, 0, viewWidth, viewHeight), nullptr) {
    auto* columns = new UColumnList();
    for (int i = 0; i < 3; ++i) columns->addColumn(columnWidths[i], getTranslatedString(&columnTitles[i]), -1, 0);
    def = new PCommandListDef(remote);
    grid = new UMatrixView(URect(0, 0, viewWidth, viewHeight), gridStyle, def, columns);
    columns->release();
    grid->setRowCount(def->getRowCount());
    addSubview(grid);
}

int PCommandListView::handleMessage(FMessage* message) {
    if (message->isNamed(PRemoteContainerView::applyMessage)) return 1;
    return UView::handleMessage(message);
}
