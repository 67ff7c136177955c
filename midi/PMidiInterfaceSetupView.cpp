#include "midi/PMidiInterfaceSetupView.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDevice.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "midi/PMidiInterfaceMatrixDef.h"

TARVEX_DEFINE_CLASS(PMidiInterfaceSetupView, UView, 0)

UTranslationRecord PMidiInterfaceSetupView::directionTitle { "Dir" };
UTranslationRecord PMidiInterfaceSetupView::deviceTitle { "Device" };
UTranslationRecord PMidiInterfaceSetupView::activeTitle { "Active" };

PMidiInterfaceSetupView::PMidiInterfaceSetupView(PDevice* device)
    : UView(URect(0, 0, viewWidth, viewHeight), nullptr), device(device) {
    auto* columns = new UColumnList();
    columns->addColumn(directionWidth, getTranslatedString(&directionTitle), -1, 0);
    columns->addColumn(deviceWidth, getTranslatedString(&deviceTitle), -1, 0);
    columns->addColumn(activeWidth, getTranslatedString(&activeTitle), -1, 0);
    auto* def = new PMidiInterfaceMatrixDef(device);
    grid = new UMatrixView(URect(0, 0, viewWidth, gridHeight), gridStyle, def, columns);
    columns->release();
    grid->setRowCount(def->getRowCount());
    addSubview(grid);
    sizeToFitSubviews(0, 0);
}
