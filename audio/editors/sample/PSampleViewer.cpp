#include "audio/editors/sample/PSampleViewer.h"

#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PAudioReplaceCommand.h"
#include "audio/PRegionClip.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audiofile/AudioCluster.h"
#include "collect/FClass.h"
#include "devices/PPreviewer.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GSelectionList.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PZeroCrossingValue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(PSampleViewer, MTimeView, 0)

PSampleViewer::Handle& PSampleViewer::currentHandle() {
    static Handle handle;
    return handle;
}

PSampleViewer::PSampleViewer() : sampleDomain(TTimeDomain::samples, defaultSampleRate) {
}

PSampleViewer::PSampleViewer(PAudioClip* clip, MEditContext* context, PSampleEditor* editor)
    : MTimeView(URect(0, 0, 100, 100), context, clip),
      sampleEditor(editor),
      sampleDomain(TTimeDomain::samples, defaultSampleRate) {
    MRoot* root = context ? context->getRoot() : nullptr;
    if (root && root->getSampleRate() > 0.0f) sampleDomain = TTimeDomain(TTimeDomain::samples, root->getSampleRate());
    if (editor) setViewerFlags(getViewerFlags() | GViewer::followsTool);
    elementSelection.reset(new GSelectionList(this));
    rangeSelection.reset(new PRangeSelection(this, nullptr));
    rangeSelection->setTimeDomain(sampleDomain);
    rangeSelection->addDependent(this);
}

PSampleViewer::~PSampleViewer() {
    Handle& handle = currentHandle();
    if (handle.element &&
        (handle.element == getClip() || handle.element == getEvent() || handle.element == selectedRegion))
        handle = Handle();
    releasePencil();
    if (rangeSelection) rangeSelection->removeDependent(this);
    if (UScale* scale = getVerticalScale()) scale->removeDependent(this);
    setShowRegions(nullptr);
    setShowAudioEvent(nullptr);
}

PAudioClip* PSampleViewer::getClip() const {
    return dynamic_cast<PAudioClip*>(getModel());
}

bool PSampleViewer::windowGone() const {
    return !getWindow() || (sampleEditor && sampleEditor->isClosing());
}

MAudioEvent* PSampleViewer::getEvent() const {
    return sampleEditor ? sampleEditor->getEvent() : nullptr;
}

void PSampleViewer::setModel(CmObject* model) {
    PAudioClip* old = getClip();
    auto* clip = dynamic_cast<PAudioClip*>(model);
    if (clip == old) return;
    MTimeView::setModel(clip);
    elementSelection->removeAll();
    selectedRegion = nullptr;
    resetSampleCache();
    allocateSampleCache();
    invalidate();
}

bool PSampleViewer::setVerticalScale(UScale* scale) {
    UScale* old = getVerticalScale();
    if (old == scale) return true;
    if (old) old->removeDependent(this);
    MTimeView::setVerticalScale(scale);
    if (scale) {
        scale->addDependent(this);
        verticalZoom = scale->getFactor();
    }
    return true;
}

double PSampleViewer::getSampleRate() const {
    const double secondsPerFrame = sampleDomain.getFactor();
    return secondsPerFrame > 0.0 ? 1.0 / secondsPerFrame : defaultSampleRate;
}

void PSampleViewer::setSampleRate(double rate) {
    if (rate <= 0.0 || rate == getSampleRate()) return;
    sampleDomain = TTimeDomain(TTimeDomain::samples, rate);
    rangeSelection->setTimeDomain(sampleDomain);
    rangeSelection->removeAll();
}

bool PSampleViewer::getStartTime(TTime& out) {
    return MTimeView::getStartTime(out);
}

bool PSampleViewer::getEndTime(TTime& out) {
    PAudioClip* clip = getClip();
    if (!clip || !getContext()) return false;
    TTime start;
    MTimeView::getStartTime(start);
    out.assign(TTime(TTimeDomain::seconds, 1.0,
                     start.getValueIn(TTimeDomain(TTimeDomain::seconds, 1.0)) +
                         sampleDomain.convertTo(TTimeDomain(TTimeDomain::seconds, 1.0),
                                                static_cast<double>(clip->getFrameCount()))));
    return true;
}

GSelection* PSampleViewer::getSelection() {
    GTool* tool = getTool();
    if (tool && tool->isKindOf("GSelectTool")) return elementSelection.get();
    return rangeSelection.get();
}

// ---- Frames and columns ------------------------------------------------------------------

int PSampleViewer::columnOfFrame(double frame) const {
    std::int32_t column = 0;
    if (getTimeScale()) timeToPixel(TTime(sampleDomain, frame), column);
    return column;
}

double PSampleViewer::frameAtColumn(int x) const {
    TTime time(sampleDomain, 0.0);
    if (getTimeScale()) pixelToTime(x, time);
    return time.getValueIn(sampleDomain);
}

double PSampleViewer::snapFrame(double frame) {
    PAudioClip* clip = getClip();
    if (PZeroCrossingValue::isFlagOn() && clip)
        frame = static_cast<double>(clip->findZeroCrossing(static_cast<std::int64_t>(std::max(0.0, frame))));
    else if (framesPerPixel < 1.0)
        frame = std::floor(frame);
    return std::max(0.0, frame);
}

bool PSampleViewer::snapTime(TTime& time, std::int32_t, CmObject*) {
    const double frame = snapFrame(time.getValueIn(sampleDomain));
    time.assign(TTime(sampleDomain, frame));
    return true;
}

bool PSampleViewer::constrainPoint(UPoint& point, CmObject*) {
    point.x = columnOfFrame(snapFrame(frameAtColumn(point.x)));
    return true;
}

// ---- Range -------------------------------------------------------------------------------

bool PSampleViewer::getRange(std::int64_t& start, std::int64_t& count) {
    PRangeSelection* range = rangeSelection.get();
    PAudioClip* clip = getClip();
    if (!range || !clip || range->isEmpty()) return false;
    const double first = range->getStart().getValueIn(sampleDomain);
    const double last = range->getEnd().getValueIn(sampleDomain);
    if (last < first) return false;
    start = std::max<std::int64_t>(0, std::llround(first));
    if (range->getCount() != PRangeSelection::spanRange) {
        count = 0;
        return true;
    }
    count = std::max<std::int64_t>(0, std::min<std::int64_t>(clip->getFrameCount(), std::llround(last)) - start);
    return true;
}

void PSampleViewer::setRange(std::int64_t start, std::int64_t count, bool notify) {
    PRangeSelection* range = rangeSelection.get();
    if (!range) return;
    range->setFlag(PRangeSelection::shownFlag, true);
    if (start < 0) {
        range->setNotify(notify);
        range->removeAll();
        range->setNotify(true);
        invalidate();
        return;
    }
    std::int64_t oldStart = 0;
    std::int64_t oldCount = 0;
    const bool had = getRange(oldStart, oldCount);
    if (had && oldStart == start && oldCount == count && range->getCount() != PRangeSelection::noRange) return;
    range->setNotify(notify);
    range->setRange(TTime(sampleDomain, static_cast<double>(start)),
                    TTime(sampleDomain, static_cast<double>(start + count)));
    range->setNotify(true);
    invalidate();
}

// ---- Switches ----------------------------------------------------------------------------

void PSampleViewer::setShowRegions(UValue* value) {
    if (showRegions) showRegions->removeDependent(this);
    if (value) value->retain();
    showRegions.reset(value);
    if (value) value->addDependent(this);
}

void PSampleViewer::setShowAudioEvent(UValue* value) {
    if (showAudioEvent) showAudioEvent->removeDependent(this);
    if (value) value->retain();
    showAudioEvent.reset(value);
    if (value) value->addDependent(this);
}

void PSampleViewer::showRegionsChanged() {
    invalidate();
}

// ---- Elements ----------------------------------------------------------------------------

int PSampleViewer::getElementKind(const CmObject* element) {
    if (!element) return noKind;
    if (element->isKindOf("MRegionMarker")) return regionBoundsKind;
    if (element->isKindOf("MAudioEvent")) return eventBoundsKind;
    if (element->isKindOf("MHitPointEvent")) return hitpointKind;
    if (element->isKindOf("MMidiEvent")) return pitchEventKind;
    return noKind;
}

bool PSampleViewer::isElementKindShown(int kind, const CmObject*) const {
    auto on = [](const FSharedHolder<UValue>& value) { return value && value->getValue() != 0; };
    switch (kind) {
    case eventBoundsKind: return getEvent() && on(showAudioEvent);
    case syncPointKind: return getEvent() ? on(showAudioEvent) : getClip() != nullptr;
    case regionBoundsKind: return selectedRegion && on(showRegions);
    default: return false;  // loop markers, hitpoints and pitch events have no switch here
    }
}

bool PSampleViewer::elementFrames(CmObject* element, int kind, double& start, double& end) const {
    if (kind == eventBoundsKind) {
        auto* event = dynamic_cast<MAudioEvent*>(element);
        if (!event) return false;
        start = event->getOffset();
        end = start + event->getLength();
        return true;
    }
    if (kind == regionBoundsKind) {
        auto* region = dynamic_cast<MRegionMarker*>(element);
        if (!region) return false;
        start = region->getStart();
        end = start + region->getLength();
        return true;
    }
    return false;
}

double PSampleViewer::syncFrame(CmObject* element) const {
    if (auto* event = dynamic_cast<MAudioEvent*>(element)) return event->getSnapPoint();
    if (auto* clip = dynamic_cast<PAudioClip*>(element)) return clip->getMarkerPosition(PAudioClip::syncPoint);
    return 0.0;
}

bool PSampleViewer::isDragged(CmObject* element, int kind, bool end) const {
    const Handle& handle = currentHandle();
    return (viewFlags & handleDragFlag) && handle.element == element && handle.kind == kind && handle.end == end;
}

bool PSampleViewer::getHandleRect(CmObject* element, int kind, bool end, URect& out) {
    if (!element) return false;
    const Handle& handle = currentHandle();
    if (kind == syncPointKind) {
        const int left = isDragged(element, kind, false) ? handle.dragX : columnOfFrame(syncFrame(element));
        const int middle = getHeight() / 2;
        out = URect(left, middle - handleHeight / 2, left + syncHandleWidth, middle + handleHeight / 2);
        return true;
    }
    double first = 0.0;
    double last = 0.0;
    if (!elementFrames(element, kind, first, last)) return false;
    if (!end) {
        const int left = isDragged(element, kind, false) ? handle.dragX : columnOfFrame(first);
        out = URect(left, 0, left + labelWidth(element, kind, false), handleHeight);
        return true;
    }
    const int right = isDragged(element, kind, true) ? handle.dragX : columnOfFrame(last);
    const int width = labelWidth(element, kind, true);
    out = URect(right - width, 0, right, handleHeight);
    URect start;
    getHandleRect(element, kind, false, start);
    // Labels that would overlap: the end label moves down one row.
    if (out.left < start.left + start.getWidth()) out = URect(out.left, handleHeight, out.right, 2 * handleHeight);
    return true;
}

bool PSampleViewer::hitHandle(CmObject* element, int kind, bool end, const UPoint& point) {
    URect rect;
    if (!getHandleRect(element, kind, end, rect) || !rect.contains(point)) return false;
    Handle& handle = currentHandle();
    handle.kind = kind;
    handle.end = end;
    handle.element = element;
    handle.rect = rect;
    return true;
}

bool PSampleViewer::hitTestHandles(const UPoint& point) {
    currentHandle() = Handle();
    MAudioEvent* event = getEvent();
    if (event && isElementKindShown(eventBoundsKind, event)) {
        if (hitHandle(event, syncPointKind, false, point)) return true;
        if (!event->hasFlag(MEvent::sizeLockedFlag) && point.y <= boundHandleRows &&
            (hitHandle(event, eventBoundsKind, false, point) || hitHandle(event, eventBoundsKind, true, point)))
            return true;
    } else if (!event && getClip() && hitHandle(getClip(), syncPointKind, false, point)) {
        return true;
    }
    if (point.y >= boundHandleRows) return false;
    if (selectedRegion && isElementKindShown(regionBoundsKind, selectedRegion))
        return hitHandle(selectedRegion, regionBoundsKind, false, point) ||
               hitHandle(selectedRegion, regionBoundsKind, true, point);
    return false;
}

CmObject* PSampleViewer::findElementAt(const UPoint& point) {
    return hitTestHandles(point) ? currentHandle().element : nullptr;
}

bool PSampleViewer::getElementRect(CmObject* element, URect& out) {
    const int kind = getElementKind(element);
    if (kind != eventBoundsKind && kind != regionBoundsKind) return false;
    URect start;
    URect end;
    if (!getHandleRect(element, kind, false, start) || !getHandleRect(element, kind, true, end)) return false;
    out = URect(start.left, 0, end.right, getHeight());
    return true;
}

void PSampleViewer::setSelectedRegion(MRegionMarker* region, bool reveal) {
    if (region == selectedRegion) return;
    MRegionMarker* previous = selectedRegion;
    selectedRegion = region;
    PPreviewer* previewer = sampleEditor ? sampleEditor->getPreviewer() : nullptr;
    if (region && previous && previewer && previewer->isPlaying() && previewer->getOwner() == previous)
        playRegion(region);
    if (reveal && region && isVisible() && getTimeScale()) {
        PTimeEditor* editor = getTimeEditor();
        const int left = columnOfFrame(region->getStart());
        const int right = columnOfFrame(region->getStart() + region->getLength());
        URect visible;
        if (editor && getVisibleClientRect(visible) && (left < visible.left || right > visible.right)) {
            TTime from(sampleDomain, region->getStart());
            TTime to(sampleDomain, region->getStart() + region->getLength());
            if (right - left > visible.getWidth()) {
                editor->setVisibleRange(from, to, true);
            } else {
                const double middle = region->getStart() + region->getLength() / 2.0;
                const double half = frameAtColumn(visible.right) - frameAtColumn(visible.left);
                editor->setVisibleRange(TTime(sampleDomain, std::max(0.0, middle - half / 2.0)),
                                        TTime(sampleDomain, std::max(0.0, middle - half / 2.0) + half), true);
            }
        }
    }
    invalidate();
}

void PSampleViewer::playRegion(MRegionMarker* region) {
    PPreviewer* previewer = sampleEditor ? sampleEditor->getPreviewer() : nullptr;
    if (!region || !previewer || !getClip()) return;
    const auto start = static_cast<std::int64_t>(region->getStart());
    sampleEditor->setPreviewStart(start);
    previewer->play(getClip(), start, static_cast<std::int64_t>(region->getLength()), region,
                    sampleEditor->getPreviewGain());
}

// ---- Layout and cache --------------------------------------------------------------------

bool PSampleViewer::layoutSubviews(const URect& oldClientRect) {
    const bool result = MTimeView::layoutSubviews(oldClientRect);
    PAudioClip* clip = getClip();
    if (getWidth() != lastWidth) {
        lastWidth = getWidth();
        framesPerPixel = lastWidth < 1 || !clip ? 0.0 : static_cast<double>(clip->getFrameCount()) / lastWidth;
        allocateSampleCache();
    }
    if (getHeight() != lastHeight) {
        lastHeight = getHeight();
        if (sampleEditor) sampleEditor->updateVerticalScroll(false);
        invalidate();
    }
    return result;
}

void PSampleViewer::resetSampleCache() {
    cachedStart = emptyCacheStart;
    cachedEnd = 0;
}

void PSampleViewer::allocateSampleCache() {
    PAudioClip* clip = getClip();
    PAudioImage* image = clip ? clip->getAudioImage(false) : nullptr;
    resetSampleCache();
    cacheInUse = false;
    if (framesPerPixel < 1.0 || !image) {
        sampleCache.clear();
        return;
    }
    const std::int64_t bytes = image->getBufferSize(getWidth() + 2);
    if (bytes > sampleCacheLimit) {
        sampleCache.clear();
        return;
    }
    if (static_cast<std::int64_t>(sampleCache.size()) < bytes) sampleCache.resize(static_cast<std::size_t>(bytes));
    cacheInUse = true;
}

bool PSampleViewer::fillSampleCache(int firstColumn, int endColumn) {
    PAudioClip* clip = getClip();
    PAudioImage* image = clip ? clip->getAudioImage(false) : nullptr;
    if (!cacheInUse || !image || endColumn <= firstColumn) return false;
    const int columnSize = image->getColumnSize();
    const auto capacity = static_cast<int>(sampleCache.size() / static_cast<std::size_t>(std::max(1, columnSize)));
    auto fetch = [&](std::int64_t from, std::int64_t to) {
        if (to <= from || from < 0 || to > capacity) return false;
        std::uint8_t* into = sampleCache.data() + from * columnSize;
        return image->getPeakColumns(into, from, static_cast<int>(to - from), framesPerPixel);
    };
    firstColumn = std::max(0, firstColumn);
    endColumn = std::min(endColumn, capacity);
    if (cachedStart >= cachedEnd) {
        if (!fetch(firstColumn, endColumn)) return false;
        cachedStart = firstColumn;
        cachedEnd = endColumn;
        return true;
    }
    if (firstColumn < cachedStart && fetch(firstColumn, cachedStart)) cachedStart = firstColumn;
    if (endColumn > cachedEnd && fetch(cachedEnd, endColumn)) cachedEnd = endColumn;
    return firstColumn >= cachedStart && endColumn <= cachedEnd;
}

// ---- Audition highlight --------------------------------------------------------------------

void PSampleViewer::setPlayHighlight(std::int64_t start, std::int64_t count) {
    const std::int64_t oldStart = playHighlightStart;
    const std::int64_t oldEnd = playHighlightEnd;
    playHighlightStart = start;
    playHighlightEnd = start + count;
    if (oldStart >= 0) invalidateFrames(oldStart, oldEnd, 1);
    invalidateFrames(start, start + count, 1);
}

void PSampleViewer::clearPlayHighlight() {
    if (playHighlightStart < 0) return;
    const std::int64_t oldStart = playHighlightStart;
    playHighlightStart = -1;
    invalidateFrames(oldStart, playHighlightEnd, 1);
}

void PSampleViewer::invalidateFrames(std::int64_t first, std::int64_t last, int margin) {
    invalidateColumns(columnOfFrame(static_cast<double>(first)) - margin,
                      columnOfFrame(static_cast<double>(last)) + margin);
}

void PSampleViewer::invalidateColumns(int left, int right) {
    URect area(std::max(0, left), 0, std::min(getWidth(), right + 1), getHeight());
    if (!area.isEmpty()) invalidateRect(area);
}

// ---- Drag and drop -------------------------------------------------------------------------

CmObject* PSampleViewer::createDragObject() {
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!getRange(start, count) || count <= 0 || !getClip()) return nullptr;
    if (count > INT32_MAX || start > INT32_MAX) return nullptr;
    return new PRegionClip(getClip(), nullptr, static_cast<std::int32_t>(start), static_cast<std::int32_t>(count));
}

bool PSampleViewer::canAcceptDrop(UDragPack* pack) {
    return pack && !pack->isFromView(this) && getClip() &&
           pack->testObject(UDataPackage::kindObject, -1, nullptr, clusterClass);
}

bool PSampleViewer::acceptsClusterFormat(double rate, int channels) const {
    PAudioClip* clip = getClip();
    return clip && rate == clip->getSampleRate() && channels == clip->getChannelCount();
}

bool PSampleViewer::dragOver(const UPoint& point, UDragPack* pack) {
    if (canAcceptDrop(pack)) return true;
    return MTimeView::dragOver(point, pack);
}

int PSampleViewer::drop(const UPoint& point, UDragPack* pack) {
    if (!canAcceptDrop(pack)) return 0;
    return insertClusters(point, pack);
}

int PSampleViewer::insertClusters(const UPoint& point, UDragPack* pack) {
    std::vector<AudioCluster*> kept;
    for (int index = pack->getCount() - 1; index >= 0; --index) {
        auto* cluster = dynamic_cast<AudioCluster*>(pack->getObjectAs(index, clusterClass));
        if (cluster && acceptsClusterFormat(cluster->getSampleRate(), cluster->getChannelCount()))
            kept.push_back(cluster);
    }
    PAudioClip* clip = getClip();
    if (kept.empty() || !clip) return 0;
    auto at = static_cast<std::int64_t>(std::max(0.0, std::floor(frameAtColumn(point.x))));
    at = std::min(at, clip->getFrameCount());
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (AudioCluster* cluster : kept) {
        auto* copy = static_cast<AudioCluster*>(cluster->clone());
        const std::int64_t length = copy->getLength();
        macro->append(new PAudioReplaceCommand(clip, at, 0, length, copy));
        at += length;
    }
    MEditContext* context = getContext();
    macro->perform(insertDroppedTitle, context ? context->getRoot() : nullptr);
    return UDragPack::resultCopied;
}

// ---- Changes -------------------------------------------------------------------------------

void PSampleViewer::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return MTimeView::update(sender, message);
    if (sender == getModel()) return onClipChanged();
    if (sender == rangeSelection.get()) return onRangeChanged();
    if (sender == getVerticalScale()) return onZoomChanged();
    if (sender == showRegions.get() || sender == showAudioEvent.get()) {
        invalidate();
        return;
    }
    MTimeView::update(sender, message);
}

void PSampleViewer::onClipChanged() {
    PAudioClip* clip = getClip();
    const std::uint16_t flags = clip->getChangeFlags();
    std::int64_t start = 0;
    std::int64_t length = 0;
    const bool ranged = clip->getChangedRange(start, length);
    const bool samples = flags & (PAudioClip::samplesChanged | PAudioClip::fileChanged);
    if (samples && (flags & PAudioClip::lengthChanged)) {
        if (MEditContext* context = getContext()) {
            TTime end(context->getOrigin());
            end.add(TTime(sampleDomain, static_cast<double>(clip->getFrameCount())));
            context->setSecondTime(end);
        }
        framesPerPixel = getWidth() < 1 ? 0.0 : static_cast<double>(clip->getFrameCount()) / getWidth();
        if (ranged) setRange(start, length, true);
        resetSampleCache();
        allocateSampleCache();
        if (sampleEditor) sampleEditor->updateRange(true);
    } else if (flags & PAudioClip::samplesChanged) {
        std::int64_t oldStart = 0;
        std::int64_t oldCount = 0;
        if (ranged && !(getRange(oldStart, oldCount) && oldStart == start && oldCount == length))
            setRange(start, length, true);
        else if (ranged)
            rangeSelection->changed(GSelection::selectionChanged);
        // The changed columns are fetched again at the next paint.
        resetSampleCache();
    }
    if (flags & PAudioClip::eventsChanged) {
        if (selectedRegion && selectedRegion->getParent() != clip) selectedRegion = nullptr;
    }
    if (!ranged || !(flags & (PAudioClip::eventsChanged | PAudioClip::samplesChanged))) {
        invalidate();
        return;
    }
    const std::int64_t widen = (samples && framesPerPixel < 1.0) ? 2 : 0;
    invalidateFrames(start - widen, start + length + widen, elementRedrawMargin);
}

void PSampleViewer::onRangeChanged() {
    PPreviewer* previewer = sampleEditor ? sampleEditor->getPreviewer() : nullptr;
    std::int64_t start = 0;
    std::int64_t count = 0;
    const bool has = getRange(start, count);
    if (previewer && previewer->isPlaying() && previewer->getOwner() == sampleEditor) {
        // A click waits for the preview's end; a new range plays at once.
        const bool click = has && count < shortPreviewSelection;
        sampleEditor->setStateFlag(PSampleEditor::restartPendingFlag, click);
        if (has && !click) sampleEditor->switchPlay(true);
        return;
    }
    if (sampleEditor && sampleEditor->isClipMode() && has) {
        std::int32_t column = columnOfFrame(static_cast<double>(start));
        setCursorPosition(column, true);
    }
}

void PSampleViewer::onZoomChanged() {
    UScale* scale = getVerticalScale();
    if (!scale || scale->getFactor() == verticalZoom) return;
    verticalZoom = scale->getFactor();
    invalidate();
    if (sampleEditor) sampleEditor->updateVerticalScroll(true);
}
