// PPoolInformer: the regions of audio clips as children of their clips'
// entries: titles, cells, renaming and removal.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRenameCommand.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/geometry/URect.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolIcons.h"
#include "media/PPoolImageDrawer.h"
#include "media/PPoolInformer.h"
#include "media/PPoolRegions.h"

#include <algorithm>
#include <cstdio>

bool PPoolInformer::mayHaveChildren(CmObject* object) {
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    PPoolRegions* regions = PPoolRegions::get();
    return medium && regions && regions->holdsRegions(medium);
}

// The tree takes over the reference of each new region object.
bool PPoolInformer::listChildren(CmObject* object, CmLinkedList& children, bool&) {
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    PPoolRegions* regions = PPoolRegions::get();
    std::vector<MEvent*> found;
    if (!medium || !regions || !regions->listRegions(medium, found)) return false;
    for (MEvent* region : found)
        if (CmObject* child = regions->makeRegion(medium, region)) children.add(child);
    return true;
}

bool PPoolInformer::getTitle(CmObject* object, CmText& title) const {
    PPoolRegions* regions = PPoolRegions::get();
    MEvent* region = regions && PPoolRegions::isRegion(object) ? regions->getRegionOf(object) : nullptr;
    if (!region) return GTreeInformer::getTitle(object, title);
    const CmText* name = region->getName();
    title = name ? *name : CmText("");
    return true;
}

bool PPoolInformer::getIcon(CmObject* object, bool open, UBitmap*& bitmap) {
    if (!PPoolRegions::isRegion(object)) return GTreeInformer::getIcon(object, open, bitmap);
    bitmap = PPoolIcons::get(PPoolIcons::region);
    return bitmap != nullptr;
}

double PPoolInformer::getOriginTimeOf(CmObject* object) {
    if (auto* medium = dynamic_cast<PMediaDescriptor*>(object)) return medium->getOriginTime();
    PPoolRegions* regions = PPoolRegions::get();
    return regions && PPoolRegions::isRegion(object) ? regions->getOriginTime(object) : -1.0;
}

bool PPoolInformer::getRegionCellText(CmObject* region, int columnId, CmText& text) const {
    PPoolRegions* regions = PPoolRegions::get();
    std::int64_t start = 0;
    std::int64_t length = 0;
    if (columnId != info || !regions || !regions->getRange(region, start, length)) return false;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, regionInfoFormat, "Start Position", static_cast<long long>(start), "End",
                  static_cast<long long>(start + length));
    text = buffer;
    return true;
}

// The clip's whole length spans the cell; outside the region's frames the cell is filled.
void PPoolInformer::drawRegionImageCell(CmObject* region, UDrawPort& port, const URect& rect) {
    port.setPen(UPen(0));
    port.frameRect(rect);
    PPoolRegions* regions = PPoolRegions::get();
    PMediaDescriptor* clip = regions ? regions->getClipOf(region) : nullptr;
    std::int64_t start = 0;
    std::int64_t length = 0;
    URect inner = rect;
    inner.inset(1);
    const std::int64_t frames = clip ? clip->getFrameCount() : 0;
    if (!clip || frames <= 0 || inner.isEmpty() || !regions->getRange(region, start, length)) return;
    const double pixelsPerFrame = static_cast<double>(inner.right - inner.left) / static_cast<double>(frames);
    const int spanLeft = inner.left + static_cast<int>(static_cast<double>(start) * pixelsPerFrame);
    const int spanRight = inner.left + static_cast<int>(static_cast<double>(start + length) * pixelsPerFrame);
    port.setBrush(UBrush(outsideRegionColor));
    if (spanLeft > inner.left) port.fillRect(URect(inner.left, inner.top, spanLeft, inner.bottom));
    if (spanRight < inner.right) port.fillRect(URect(spanRight, inner.top, inner.right, inner.bottom));
    PPoolImageDrawer* drawer = PPoolImageDrawer::get();
    const URect span(std::max(spanLeft, inner.left), inner.top, std::min(spanRight, inner.right), inner.bottom);
    if (drawer && !span.isEmpty()) drawer->drawImagePart(clip, port, inner, span);
}

bool PPoolInformer::renameRegion(CmObject* object, const char* text) {
    PPoolRegions* regions = PPoolRegions::get();
    MEvent* region = regions ? regions->getRegionOf(object) : nullptr;
    PMediaDescriptor* clip = regions ? regions->getClipOf(object) : nullptr;
    if (!region || !clip || !text) return false;
    FSharedHolder<MRenameCommand> command(new MRenameCommand(region, text, clip));
    command->perform(renameRegionTitle, pool->getRoot());
    return true;
}

void PPoolInformer::appendRegionRemovals(CmObject* object, MMacroCommand& macro) const {
    PPoolRegions* regions = PPoolRegions::get();
    MEvent* region = regions && PPoolRegions::isRegion(object) ? regions->getRegionOf(object) : nullptr;
    PMediaDescriptor* clip = region ? regions->getClipOf(object) : nullptr;
    if (clip) macro.append(new MRemoveCommand(region, clip));
}

bool PPoolInformer::removeObjects(CmLinkedList& objects, CmObject*) {
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (auto walk = objects.createIterator(); !walk->isDone(); walk->next())
        appendRegionRemovals(walk->current(), *macro);
    if (macro->isEmpty()) return false;
    // The tree removes the regions' entries itself once this answers: news of the
    // clips meanwhile must not make their children anew under it.
    updateWord |= ignoreNewsBit;
    macro->perform(removeRegionTitle, pool->getRoot());
    updateWord &= ~ignoreNewsBit;
    return true;
}
