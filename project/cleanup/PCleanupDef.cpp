#include "project/cleanup/PCleanupDef.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "project/cleanup/PCleanupDialog.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(PCleanupDef, UMatrixDef, 0)

bool PCleanupDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (!rows || row < 0 || row >= static_cast<int>(rows->size())) return false;
    const FNPath* file = (*rows)[static_cast<std::size_t>(row)].get();
    URect text = cell;
    text.insetXY(cellInset, 0);
    if (columnId == pathColumn) {
        const CmText full = file->fullPath();
        port->drawTextInRect(full.isEmpty() ? file->getNameText().getChars() : full.getChars(), text,
                             UPhysicalDrawDevice::alignLeft, 0);
        return true;
    }
    const std::int64_t size = PCleanupDialog::fileSize(file);
    if (size == 0) return true;
    CmText shown;
    FNFileSystem::formatByteSize(static_cast<double>(size), shown);
    port->drawTextInRect(shown.getChars(), text, UPhysicalDrawDevice::alignRight, 0);
    return true;
}
