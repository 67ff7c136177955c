#include "audio/editors/PSelectionToXMLFilter.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PRegionXMLWriter.h"
#include "audio/editors/PTransferToXMLFilter.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "graphed/GSelection.h"
#include "gui/dragdrop/UTextFilter.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PRangeSelection.h"
#include "transport/TTime.h"

#include <cstdint>
#include <memory>

TARVEX_DEFINE_CLASS(PSelectionToXMLFilter, UFileFilter, 0)

PSelectionToXMLFilter::PSelectionToXMLFilter() : UFileFilter(nullptr, "GSelection", &UTextFilter::getTextFileType()) {
}

PSelectionToXMLFilter::Range PSelectionToXMLFilter::rangeOf(const CmObject* selection) {
    Range range;
    const auto* span = dynamic_cast<const PRangeSelection*>(selection);
    auto* view = span ? dynamic_cast<MTimeView*>(span->getView()) : nullptr;
    MEditContext* context = view ? view->getContext() : nullptr;
    if (!context || span->getCount() < PRangeSelection::spanRange) return range;
    TTime start;
    TTime end;
    context->toGlobalTime(span->getStart(), start);
    context->toGlobalTime(span->getEnd(), end);
    range.set = true;
    range.start = start.getValueIn(TTimeDomain());
    range.end = end.getValueIn(TTimeDomain());
    return range;
}

// The event's clip frames from its offset for its length, less what lies outside the range.
bool PSelectionToXMLFilter::writeEvent(PRegionXMLWriter& writer, MAudioEvent* event, const Range& range) {
    PAudioClip* clip = event->getClip();
    if (!clip) return false;
    auto start = static_cast<std::int64_t>(event->getOffset());
    auto length = static_cast<std::int64_t>(event->getLength());
    MListNode* parent = event->getParent();
    MEditContext* context = parent && range.set ? MEditContext::findEditContextOf(parent) : nullptr;
    if (context) {
        const double rate = clip->getSampleRate();
        const auto frames = [rate](double seconds) { return static_cast<std::int64_t>(seconds * rate); };
        const double s = context->getStart(event);
        const double e = context->getEnd(event);
        if (s < range.start && range.start < e) {
            start += frames(range.start - s);
            length -= frames(range.start - s);
            if (e > range.end) length -= frames(e - range.end);
        } else if (s < range.end && range.end < e) {
            length -= frames(e - range.end);
        }
    }
    return length > 0 && writer.writeRegion(clip, start, length);
}

bool PSelectionToXMLFilter::write(const CmObject* object) {
    if (!object || !object->isKindOf("GSelection")) return false;
    const auto* selection = static_cast<const GSelection*>(object);
    const Range range = rangeOf(object);
    PRegionXMLWriter writer;
    std::unique_ptr<CmIterator> walk = selection->createIterator();
    while (walk && !walk->isDone()) {
        CmObject* item = walk->next();
        if (PTransferToXMLFilter::writeClipObject(writer, item)) continue;
        auto* event = dynamic_cast<MEvent*>(item);
        if (auto* audio = static_cast<MAudioEvent*>(PTransferToXMLFilter::audioEventOf(event)))
            writeEvent(writer, audio, range);
    }
    return writer.finish(getStream());
}
