#include "gui/windows/UFinderDef.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/windows/UFinder.h"

TARVEX_DEFINE_CLASS(UFinderDef, UMatrixDef, 0)

namespace {

constexpr std::uint32_t leftCentred { 1 };

}  // namespace

bool UFinderDef::drawCell(UDrawPort* port, const URect& cell, int, int row) {
    if (finder == nullptr || port == nullptr) return false;
    FSharedHolder<CmObject> result(finder->copyResultAt(row));
    CmText text;
    if (!result || !finder->getResultText(result.get(), text)) return false;
    URect place = cell;
    place.left += textInset;
    port->drawTextInRect(text.getChars(), place, leftCentred, 0);
    return true;
}
