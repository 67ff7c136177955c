#include "convert/PInterchangeTrackEvents.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "convert/InterchangeAnswer.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MInterpolator.h"
#include "storage/PInterchangeTime.h"

#include <algorithm>
#include <limits>

namespace {

// A window without bounds: the events on the track itself.
constexpr double unbounded = std::numeric_limits<double>::infinity();
// A straight line between two points is a linear fade; a bent line is a curve.
constexpr const char* linearCurveClass = "MLinearInterpolator";
constexpr int straightLinePoints = 2;
constexpr std::int32_t curvedShape = 0;

PInterchangeTime seconds(double value) {
    PInterchangeTime time;
    time.value = value;
    return time;
}

}  // namespace

PInterchangeTrackEvents::PInterchangeTrackEvents(const MContext* trackContext) {
    if (!trackContext) return;
    collect(trackContext, -unbounded, unbounded, false);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.in < b.in; });
}

PInterchangeTrackEvents::~PInterchangeTrackEvents() {
    for (const Entry& entry : entries) entry.event->release();
}

void PInterchangeTrackEvents::collect(const MContext* context, double windowStart, double windowEnd, bool muted) {
    MDataNode* node = context->getNode();
    if (!node) return;
    for (int index = 0; index < node->getEventCount(); ++index) {
        MEvent* event = node->getEventAt(index);
        if (event->isDisabled()) continue;
        if (event->isKindOf("MAudioEvent"))
            add(context, static_cast<MAudioEvent*>(event), windowStart, windowEnd, muted);
        else if (event->isPart() && !event->holdsTracks())
            collectPart(context, event, windowStart, windowEnd, muted);
    }
}

// A part plays its contents within its own bounds, and within those of the parts around it.
void PInterchangeTrackEvents::collectPart(const MContext* context, MEvent* part, double windowStart, double windowEnd,
                                          bool muted) {
    FSharedHolder<MContext> partContext(new MContext(context, part));
    const double start = std::max(windowStart, context->getStart(part));
    const double end = std::min(windowEnd, context->getEnd(part));
    if (end > start) collect(partContext.get(), start, end, muted || part->isMuted());
}

void PInterchangeTrackEvents::add(const MContext* context, MAudioEvent* event, double windowStart, double windowEnd,
                                  bool muted) {
    PAudioClip* clip = event->getClip();
    if (!clip) return;
    Entry entry;
    entry.event = event;
    const double start = context->getStart(event);
    const double end = context->getEnd(event);
    entry.in = std::max(start, windowStart);
    entry.out = std::min(end, windowEnd);
    if (entry.out <= entry.in) return;
    entry.offset = std::max(0.0, context->getOffset(event) + (entry.in - start));
    entry.clipRate = clip->getSampleRate();
    entry.muted = muted || event->isMuted();
    entry.cutAtStart = entry.in > start;
    entry.cutAtEnd = entry.out < end;
    // The progress dialog lets the program run while the list is written: the events stay until then.
    event->retain();
    entries.push_back(entry);
}

int PInterchangeTrackEvents::nextEvent(PInterchangeHandle& event) {
    if (next >= entries.size()) return unavailable;
    event = &entries[next++];
    return 0;
}

int PInterchangeTrackEvents::rewind() {
    next = 0;
    return 0;
}

const PInterchangeTrackEvents::Entry* PInterchangeTrackEvents::entryOf(PInterchangeHandle handle) const {
    if (entries.empty()) return nullptr;
    const auto* entry = static_cast<const Entry*>(handle);
    return entry >= entries.data() && entry < entries.data() + entries.size() ? entry : nullptr;
}

const PInterchangeTrackEvents::Entry* PInterchangeTrackEvents::entryOfEvent(const MAudioEvent* event) const {
    for (const Entry& entry : entries)
        if (entry.event == event) return &entry;
    return nullptr;
}

int PInterchangeTrackEvents::getDestinationIn(PInterchangeHandle handle, PInterchangeTime& time) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    time = seconds(entry->in);
    return 0;
}

int PInterchangeTrackEvents::getDestinationOut(PInterchangeHandle handle, PInterchangeTime& time) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    time = seconds(entry->out);
    return 0;
}

int PInterchangeTrackEvents::getSourceOffset(PInterchangeHandle handle, PInterchangeTime& time) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    time = seconds(entry->offset);
    return 0;
}

int PInterchangeTrackEvents::isMuted(PInterchangeHandle handle, bool& muted) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    muted = entry->muted;
    return 0;
}

int PInterchangeTrackEvents::getGain(PInterchangeHandle handle, double& gain) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    gain = entry->event->getPlayGain();
    return 0;
}

int PInterchangeTrackEvents::getSource(PInterchangeHandle handle, PInterchangeHandle& source) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    source = entry->event->getClip();
    return 0;
}

// A crossfade takes the place of the fades at its ends; a fade cut off by a part's bound plays no more.
int PInterchangeTrackEvents::hasFadeIn(PInterchangeHandle handle, bool& present) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    const MAudioEvent* event = entry->event;
    present = !entry->cutAtStart && !event->getLeftEvent() && event->getFadeIn() && event->getFadeInLength() > 0.0;
    return 0;
}

int PInterchangeTrackEvents::hasFadeOut(PInterchangeHandle handle, bool& present) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    const MAudioEvent* event = entry->event;
    present = !entry->cutAtEnd && !event->hasCrossFade() && event->getFadeOut() && event->getFadeOutLength() > 0.0;
    return 0;
}

int PInterchangeTrackEvents::getFadeInLength(PInterchangeHandle handle, PInterchangeTime& length) {
    const Entry* entry = entryOf(handle);
    if (!entry || entry->clipRate <= 0.0) return unavailable;
    length = seconds(entry->event->getFadeInLength() / entry->clipRate);
    return 0;
}

int PInterchangeTrackEvents::getFadeOutLength(PInterchangeHandle handle, PInterchangeTime& length) {
    const Entry* entry = entryOf(handle);
    if (!entry || entry->clipRate <= 0.0) return unavailable;
    length = seconds(entry->event->getFadeOutLength() / entry->clipRate);
    return 0;
}

int PInterchangeTrackEvents::shapeOf(const MInterpolator* curve) {
    const bool straight = !curve || (curve->isKindOf(linearCurveClass) && curve->getPointCount() <= straightLinePoints);
    return straight ? PInterchangeEventList::linearShape : curvedShape;
}

int PInterchangeTrackEvents::getFadeInShape(PInterchangeHandle handle, std::int32_t& shape) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    shape = shapeOf(entry->event->getFadeInCurve());
    return 0;
}

int PInterchangeTrackEvents::getFadeOutShape(PInterchangeHandle handle, std::int32_t& shape) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    shape = shapeOf(entry->event->getFadeOutCurve());
    return 0;
}

// The curve spans its own x range; the position is a fraction of it.
int PInterchangeTrackEvents::gainOf(MInterpolator* curve, double position, double& gain) {
    if (!curve || position < 0.0 || position > 1.0) return unavailable;
    gain = curve->getValue(curve->getMinX() + position * (curve->getMaxX() - curve->getMinX()));
    return 0;
}

int PInterchangeTrackEvents::getFadeInGain(PInterchangeHandle handle, double position, double& gain) {
    const Entry* entry = entryOf(handle);
    return entry ? gainOf(entry->event->getFadeInCurve(), position, gain) : unavailable;
}

int PInterchangeTrackEvents::getFadeOutGain(PInterchangeHandle handle, double position, double& gain) {
    const Entry* entry = entryOf(handle);
    return entry ? gainOf(entry->event->getFadeOutCurve(), position, gain) : unavailable;
}

// The later event of a crossfaded pair names the earlier one, which the walk gave first.
int PInterchangeTrackEvents::getCrossfadePartner(PInterchangeHandle handle, PInterchangeHandle& partner) {
    const Entry* entry = entryOf(handle);
    if (!entry) return unavailable;
    const MAudioEvent* other = entry->event->getLeftEvent();
    if (!other) other = entry->event->getCrossFadePartner();
    partner = other ? entryOfEvent(other) : nullptr;
    return 0;
}
