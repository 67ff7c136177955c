#include "gui/windows/UFileFinderDef.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UFinder.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(UFileFinderDef, UFinderDef, 0)

UTranslationRecord UFileFinderDef::bytesText { "Bytes" };
UTranslationRecord UFileFinderDef::kiloText { "KB" };
UTranslationRecord UFileFinderDef::megaText { "MB" };

namespace {

constexpr std::uint32_t rightCentred { 2 };
constexpr int nameColumn { 0 };
constexpr int folderColumn { 1 };
constexpr int sizeColumn { 2 };

}  // namespace

void UFileFinderDef::formatSize(std::int64_t bytes, CmText& text) {
    char buffer[64];
    const long long kilo = bytes / 1024;
    if (bytes <= largestByteCount) {
        std::snprintf(buffer, sizeof buffer, "%lld %s", static_cast<long long>(bytes), getTranslatedString(&bytesText));
    } else if (kilo <= largestKiloCount) {
        std::snprintf(buffer, sizeof buffer, "%lld %s", kilo, getTranslatedString(&kiloText));
    } else {
        const long long hundredths = (kilo % 1024) * 100 / 1024;
        std::snprintf(buffer, sizeof buffer, "%lld.%02lld %s", kilo / 1024, hundredths, getTranslatedString(&megaText));
    }
    text = buffer;
}

bool UFileFinderDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (finder == nullptr || port == nullptr) return false;
    FSharedHolder<CmObject> result(finder->copyResultAt(row));
    auto* path = dynamic_cast<FNPath*>(result.get());
    if (path == nullptr) return false;
    URect place(cell.left + textInset, cell.top, cell.right - textInset, cell.bottom);
    CmText text;
    if (columnId == nameColumn) {
        text = path->getNameText();
        port->drawTextInRect(text.getChars(), place, leftCentred, 0);
    } else if (columnId == folderColumn) {
        path->getFolderText(text);
        port->drawTextInRect(text.getChars(), place, leftCentred, 0);
    } else if (columnId == sizeColumn) {
        auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
        formatSize(files ? files->getFileSize(path) : 0, text);
        port->drawTextInRect(text.getChars(), place, rightCentred, 0);
    } else {
        return false;
    }
    return true;
}
