#include "media/UMediaFinderDef.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UFinder.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolIcons.h"
#include "media/PPoolRegions.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(UMediaFinderDef, UFinderDef, 0)

namespace {

constexpr std::uint32_t leftCentred { 1 };

}  // namespace

bool UMediaFinderDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (finder == nullptr || port == nullptr) return false;
    FSharedHolder<CmObject> result(finder->copyResultAt(row));
    PPoolRegions* regions = PPoolRegions::get();
    const bool isRegion = result && regions && PPoolRegions::isRegion(result.get());
    PMediaDescriptor* medium =
        isRegion ? regions->getClipOf(result.get()) : dynamic_cast<PMediaDescriptor*>(result.get());
    if (medium == nullptr) return false;
    URect place(cell.left + textInset, cell.top, cell.right - textInset, cell.bottom);
    CmText text;
    switch (columnId) {
    case nameColumn:
        place.left = drawIcon(port, place, isRegion ? PPoolIcons::get(PPoolIcons::region) : medium->getIcon());
        if (!finder->getResultText(result.get(), text)) return false;
        break;
    case infoColumn: medium->getInfoText(text); break;
    case pathColumn:
        if (auto* path = dynamic_cast<FNPath*>(medium->getFile(0))) path->getFullPath(text);
        break;
    default: return false;
    }
    port->drawTextInRect(text.getChars(), place, leftCentred, 0);
    return true;
}

int UMediaFinderDef::drawIcon(UDrawPort* port, const URect& place, UBitmap* icon) {
    if (icon == nullptr) return place.left;
    const int height = icon->getHeight();
    const int cellHeight = place.bottom - place.top;
    const int top = height < cellHeight ? place.top + (cellHeight - height) / 2 : place.top;
    port->drawBitmapAt(icon, UPoint(place.left, top), 0);
    return place.left + icon->getWidth() + iconGap;
}
