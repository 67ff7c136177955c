#include "engine/MContext.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "transport/TTempoTrack.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MContext, FShared, 0)

namespace {

const TTimeDomain& seconds() {
    return TTimeDomain::secondsDomain;
}

}  // namespace

MContext::MContext(MRoot* root, MDataNode* node) : root(root) {
    derive(nullptr, root, node);
}

MContext::MContext(const MContext* parent, MEvent* event) {
    copyLevelFrom(*parent);
    derive(parent, event, nullptr);
}

MContext::MContext(const MContext& other) : FShared(other), node(other.node) {
    copyLevelFrom(other);
    setEvent(other.event);
}

MContext::~MContext() {
    setEvent(nullptr);
}

void MContext::copyLevelFrom(const MContext& other) {
    root = other.root;
    trackEvent = other.trackEvent;
    track = other.track;
    trackNode = other.trackNode;
    partEvent = other.partEvent;
    domain = other.domain;
    origin = other.origin;
    secondTime = other.secondTime;
}

void MContext::setEvent(MEvent* newEvent) {
    if (newEvent) newEvent->retain();
    if (event) event->release();
    event = newEvent;
}

void MContext::derive(const MContext* parent, MEvent* newEvent, MDataNode* givenNode) {
    setEvent(newEvent);
    node = givenNode ? givenNode : (newEvent ? newEvent->getNode() : nullptr);
    if ((parent || givenNode) && node && !sameDomain(node->getTimeDomain(), domain))
        setTimeDomain(node->getTimeDomain());
    if (newEvent && newEvent->isTrack()) {
        trackEvent = newEvent;
        track = newEvent->getTrack();
        trackNode = newEvent->getNode();
    }
    if (newEvent && newEvent->isPart()) partEvent = newEvent;
    if (parent && newEvent) {
        setOrigin(TTime(seconds(), parent->getContentStart(newEvent)));
        setSecondTime(TTime(seconds(), parent->getEnd(newEvent)));
    } else if (root) {
        const double start = root->getStart();
        setOrigin(TTime(seconds(), start));
        setSecondTime(TTime(seconds(), start + root->getLength()));
    }
}

void MContext::setOrigin(const TTime& time) {
    origin = TTime(domain, time);
}

void MContext::setSecondTime(const TTime& time) {
    secondTime = TTime(domain, time);
}

void MContext::setTimeDomain(const TTimeDomain& newDomain) {
    if (sameDomain(newDomain, domain)) return;
    origin.setDomain(newDomain);
    secondTime.setDomain(newDomain);
    domain = newDomain;
}

std::uint32_t MContext::getTrackFlags() const {
    return trackEvent ? trackEvent->getTrackFlags() : 0;
}

bool MContext::sameDomain(const TTimeDomain& a, const TTimeDomain& b) {
    return a.getKind() == b.getKind() && a.getFactor() == b.getFactor();
}

// ---- Local and global times ----------------------------------------------------------------

double MContext::toGlobal(double local) const {
    return domain.convertTo(seconds(), origin.getValue() + local);
}

double MContext::toLocal(double global) const {
    return seconds().convertTo(domain, global) - origin.getValue();
}

void MContext::toGlobalTime(const TTime& in, TTime& out) const {
    out.assign(TTime(in.getDomain(), in.getValue() + origin.getValueIn(in.getDomain())));
}

void MContext::toLocalTime(const TTime& in, TTime& out) const {
    const TTimeDomain& target = out.getDomain();
    out.setValue(in.getValueIn(target) - origin.getValueIn(target));
}

void MContext::localToTime(double local, TTime& out) const {
    out.setValue(domain.convertTo(out.getDomain(), origin.getValue() + local));
}

double MContext::secondsToTicks(double value) const {
    return root && root->getTempoTrack() ? root->getTempoTrack()->secondsToTicks(value) : 0.0;
}

double MContext::ticksToSeconds(double ticks) const {
    return root && root->getTempoTrack() ? root->getTempoTrack()->ticksToSeconds(ticks) : 0.0;
}

// ---- An event's times ----------------------------------------------------------------------

const TTimeDomain& MContext::getEventTimeDomain(const MEvent* event) const {
    const MDataNode* own = event->getNode();
    return own ? own->getTimeDomain() : domain;
}

double MContext::getStart(const MEvent* event) const {
    return toGlobal(event->getStart());
}

void MContext::setStart(MEvent* event, double global) const {
    event->setStart(toLocal(global));
}

double MContext::getLength(const MEvent* event) const {
    const double length = event->getLength();
    if (length == 0.0) return 0.0;
    const TTimeDomain& own = getEventTimeDomain(event);
    if (own.getKind() == TTimeDomain::seconds) return length;
    if (!own.isMusical()) return own.convertTo(seconds(), length);
    const double start = getStart(event);
    return own.convertTo(seconds(), seconds().convertTo(own, start) + length) - start;
}

double MContext::toEventLength(const MEvent* event, double global) const {
    if (global == 0.0) return 0.0;
    const TTimeDomain& own = getEventTimeDomain(event);
    if (own.getKind() == TTimeDomain::seconds) return global;
    if (!own.isMusical()) return seconds().convertTo(own, global);
    const double start = getStart(event);
    return seconds().convertTo(own, start + global) - seconds().convertTo(own, start);
}

void MContext::setLength(MEvent* event, double global) const {
    event->setLength(toEventLength(event, global));
}

double MContext::getLocalLength(const MEvent* event) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    const double length = event->getLength();
    if (sameDomain(own, domain)) return length;
    if (!own.isMusical() && !domain.isMusical()) return own.convertTo(domain, length);
    const double start = getStart(event);
    return own.convertTo(domain, seconds().convertTo(own, start) + length) - seconds().convertTo(domain, start);
}

double MContext::getOffset(const MEvent* event) const {
    const double offset = event->getOffset();
    if (offset == 0.0) return 0.0;
    const TTimeDomain& own = getEventTimeDomain(event);
    if (own.getKind() == TTimeDomain::seconds) return offset;
    if (!own.isMusical()) return own.convertTo(seconds(), offset);
    const double start = getStart(event);
    return start - own.convertTo(seconds(), seconds().convertTo(own, start) - offset);
}

double MContext::toEventOffset(const MEvent* event, double global) const {
    if (global == 0.0) return 0.0;
    const TTimeDomain& own = getEventTimeDomain(event);
    if (own.getKind() == TTimeDomain::seconds) return global;
    if (!own.isMusical()) return seconds().convertTo(own, global);
    const double start = getStart(event);
    return seconds().convertTo(own, start) - seconds().convertTo(own, start - global);
}

void MContext::setOffset(MEvent* event, double global) const {
    event->setOffset(toEventOffset(event, global));
}

double MContext::getLocalEnd(const MEvent* event) const {
    if (sameDomain(getEventTimeDomain(event), domain)) return event->getStart() + event->getLength();
    return toLocal(getEnd(event));
}

// ---- Positions relative to an event --------------------------------------------------------

double MContext::eventToGlobal(const MEvent* event, double relative) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    if (sameDomain(own, domain)) return toGlobal(event->getStart() + relative);
    return own.convertTo(seconds(), seconds().convertTo(own, getStart(event)) + relative);
}

double MContext::globalToEvent(const MEvent* event, double global) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    return seconds().convertTo(own, global) - seconds().convertTo(own, getStart(event));
}

double MContext::contentToGlobal(const MEvent* event, double relative) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    if (sameDomain(own, domain)) return toGlobal(event->getStart() - event->getOffset() + relative);
    return own.convertTo(seconds(), seconds().convertTo(own, getContentStart(event)) + relative);
}

double MContext::globalToContent(const MEvent* event, double global) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    return seconds().convertTo(own, global) - seconds().convertTo(own, getContentStart(event));
}

double MContext::globalBeforeEnd(const MEvent* event, double beforeEnd) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    if (sameDomain(own, domain)) return toGlobal(event->getStart() + event->getLength() - beforeEnd);
    return own.convertTo(seconds(), seconds().convertTo(own, getEnd(event)) - beforeEnd);
}

double MContext::distanceToEnd(const MEvent* event, double global) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    return seconds().convertTo(own, getEnd(event)) - seconds().convertTo(own, global);
}

double MContext::getEventOffset(const MEvent* event) const {
    const TTimeDomain& own = getEventTimeDomain(event);
    if (sameDomain(own, domain)) return event->getOffset();
    return seconds().convertTo(own, getStart(event)) - seconds().convertTo(own, getContentStart(event));
}

void MContext::extendNodeRange(const MEvent* event, bool mark) const {
    if (node) node->extendRange(event->getStart(), getLocalEnd(event), mark);
}

// ---- Edits in global terms -----------------------------------------------------------------

void MContext::trimStartBy(MEvent* event, double delta) const {
    const double start = getStart(event);
    const double length = getLength(event);
    const double offset = getOffset(event);
    setStart(event, start + delta);
    setLength(event, length - delta);
    setOffset(event, offset + delta);
}

void MContext::moveStartTo(MEvent* event, double global) const {
    const double end = getEnd(event);
    const double contentStart = getContentStart(event);
    setStart(event, global);
    setLength(event, end - global);
    setOffset(event, global - contentStart);
}

void MContext::trimStartByLocal(MEvent* event, double local) const {
    trimStartBy(event, toGlobal(event->getStart() + local) - getStart(event));
}

void MContext::trimEndBy(MEvent* event, double delta) const {
    setLength(event, std::max(0.0, getLength(event) - delta));
}

void MContext::trimEndByLocal(MEvent* event, double local) const {
    trimEndBy(event, getEnd(event) - toGlobal(getLocalEnd(event) - local));
}

double MContext::getOverlap(const MEvent* a, const MEvent* b) const {
    return std::max(0.0, std::min(getEnd(a), getEnd(b)) - std::max(getStart(a), getStart(b)));
}

bool MContext::overlapsBy(const MEvent* p, const MEvent* q, double threshold) const {
    const double startP = getStart(p);
    const double endP = getEnd(p);
    const double startQ = getStart(q);
    const double endQ = getEnd(q);
    double overlap = -1.0;
    if (!(endP < startQ || startP > endQ)) overlap = startQ > startP ? endP - startQ : endQ - startP;
    return overlap >= threshold;
}
