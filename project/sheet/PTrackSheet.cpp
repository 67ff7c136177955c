#include "project/sheet/PTrackSheet.h"

#include "audio/MAudioEvent.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "devices/PEvent.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MOverlapResolver.h"
#include "engine/MRoot.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PTrackSheet, CmObject, 0)

namespace {

using Row = PTrackSheetRow;

// The events of one track in start order, handed to the resolver as timed
// items whose word 1 is the event's index here; priorities as playback gives them.
class TrackSegments : public MOverlapResolver, public MOverlapResolver::Source {
public:
    TrackSegments(const MContext* context, const MDataNode* node) : MOverlapResolver(this) {
        const int count = node ? node->getEventCount() : 0;
        for (int at = 0; at < count; ++at)
            if (MEvent* event = node->getEventAt(at)) events.push_back(event);
        std::stable_sort(events.begin(), events.end(), [context](const MEvent* a, const MEvent* b) {
            return context->getStart(a) < context->getStart(b);
        });
        this->context = context;
    }
    ~TrackSegments() override { clear(); }

    MEvent* eventOf(const PEvent* segment) const { return events[static_cast<std::size_t>(segment->getWord1())]; }

    PEvent* nextAfter(PEvent* last) override {
        const std::size_t next = last ? static_cast<std::size_t>(last->getWord1()) + 1 : 0;
        if (next >= events.size()) return nullptr;
        const MEvent* event = events[next];
        auto* item = new PEvent;
        item->setStart(context->getStart(event));
        item->setEnd(context->getEnd(event));
        item->setWord1(static_cast<std::int32_t>(next));
        if (event->isKindOf("MAudioEvent")) {
            const auto* audio = static_cast<const MAudioEvent*>(event);
            item->setWord4(audio->getLevel());
            item->setWord2(audio->getNumber());
        }
        return item;
    }

protected:
    Priority priorityOf(const PEvent* item) const override { return { item->getWord4(), item->getWord2() }; }
    PEvent* createSegment(PEvent* item) override {
        auto* segment = new PEvent;
        segment->setWord1(item->getWord1());
        return segment;
    }

private:
    const MContext* context { nullptr };
    std::vector<MEvent*> events;
};

bool isMark(const Row::Cell& cell) {
    return cell.event != nullptr;
}

}  // namespace

PTrackSheet::PTrackSheet(MRoot* root, MEditContext* timeFormatSource, CmObject* client)
    : root(root), timeFormatSource(timeFormatSource), client(client) {
    if (root) root->addDependent(this);
    if (timeFormatSource) {
        timeFormatSource->addDependent(this);
        domain = timeFormatSource->getTimeDomain();
    }
}

PTrackSheet::PTrackSheet(const PTrackSheet& other)
    : CmObject(other),
      root(other.root),
      timeFormatSource(other.timeFormatSource),
      domain(other.domain),
      columnCount(other.columnCount),
      client(other.client),
      endTimeThreshold(other.endTimeThreshold),
      flags(other.flags) {
    for (const auto& row : other.rows) rows.push_back(std::make_unique<Row>(*row));
    if (root) root->addDependent(this);
    if (timeFormatSource) timeFormatSource->addDependent(this);
}

PTrackSheet::~PTrackSheet() {
    if (root) root->removeDependent(this);
    if (timeFormatSource) timeFormatSource->removeDependent(this);
}

double PTrackSheet::checkedThreshold(double seconds) {
    return std::isfinite(seconds) && seconds >= 0.0 ? seconds : defaultEndTimeThreshold;
}

void PTrackSheet::markDirty() {
    flags |= dirtyFlag;
    if (client) client->update(this, changedCode);
}

void PTrackSheet::update(CmObject* sender, FChangeMessage /*message*/) {
    if (sender && sender == root) {
        if (root->canResize()) markDirty();
    } else if (sender && sender == timeFormatSource) {
        const TTimeDomain& now = timeFormatSource->getTimeDomain();
        if (now.getKind() != domain.getKind() || now.getFactor() != domain.getFactor()) {
            domain = now;
            markDirty();
        }
    }
}

void PTrackSheet::rebuildIfDirty() {
    if (!(flags & dirtyFlag)) return;
    rebuild();
    flags &= static_cast<std::uint16_t>(~dirtyFlag);
    if (client) client->update(this, changedCode);
}

void PTrackSheet::rebuild() {
    flags |= buildingFlag;
    rows.clear();
    columnCount = 0;
    if (root) {
        FSharedHolder<MContext> context(new MContext(root));
        int eventTotal = 0;
        columnCount = countColumns(context.get(), eventTotal);
        int column = 0;
        fillColumns(context.get(), column);
        hideShortEndTimes();
    }
    flags &= static_cast<std::uint16_t>(~buildingFlag);
}

// A level's walk stops at its first child that is not a track.
int PTrackSheet::countColumns(const MContext* context, int& eventTotal) const {
    const MDataNode* node = context->getNode();
    int columns = 0;
    for (int at = 0; node && at < node->getEventCount(); ++at) {
        MEvent* child = node->getEventAt(at);
        if (!child || !child->isTrack()) break;
        if (child->isKindOf("MAudioTrackEvent")) {
            ++columns;
            if (const MDataNode* events = child->getNode()) eventTotal += events->getEventCount();
        } else {
            FSharedHolder<MContext> inner(new MContext(context, child));
            columns += countColumns(inner.get(), eventTotal);
        }
    }
    return columns;
}

void PTrackSheet::fillColumns(const MContext* context, int& column) {
    const MDataNode* node = context->getNode();
    for (int at = 0; node && at < node->getEventCount(); ++at) {
        MEvent* child = node->getEventAt(at);
        if (!child || !child->isTrack()) break;
        if (child->isKindOf("MAudioTrackEvent")) {
            fillColumn(context, child, column++);
        } else {
            FSharedHolder<MContext> inner(new MContext(context, child));
            fillColumns(inner.get(), column);
        }
    }
}

void PTrackSheet::fillColumn(const MContext* context, MEvent* track, int column) {
    FSharedHolder<MContext> trackContext(new MContext(context, track));
    TrackSegments segments(trackContext.get(), trackContext->getNode());
    while (PEvent* segment = segments.nextSegment()) {
        const double start = segment->getStart();
        const double end = segment->getEnd();
        insertEvent(segments.eventOf(segment), end - start, start, end, column);
        segment->release();
    }
}

CmText PTrackSheet::format(double seconds) const {
    TTimeValue value(domain, true);
    value.setTime(TTime(TTimeDomain::secondsDomain, seconds));
    CmText text;
    value.toString(text);
    return text;
}

int PTrackSheet::order(const CmText& text, double seconds, const Row& row) {
    if (text.compare(row.getTimeText()) == 0) return 0;
    if (seconds != row.getSeconds()) return seconds < row.getSeconds() ? -1 : 1;
    return text.compare(row.getTimeText());
}

// A new row at the given time before the following row: what plays through
// or ends in that row already plays here.
std::unique_ptr<Row> PTrackSheet::newRow(double seconds, const Rows::iterator& following, int column) const {
    auto row = std::make_unique<Row>(format(seconds).getChars(), columnCount, seconds);
    if (following == rows.end()) return row;
    Row& next = **following;
    for (int other = 0; other < next.getCellCount(); ++other) {
        const Row::Cell& cell = next.cellAt(other);
        if (other != column && isMark(cell) && cell.kind != Row::start && cell.kind != Row::shortStart)
            row->setCell(cell.event, Row::running, other);
    }
    return row;
}

// The start is placed first, then the end. Rows run in time order and a time's text never
// goes back as the time grows, so the rows before the start's place are found by a binary
// search rather than a walk from the first: the walk made a large sheet's rebuild quadratic.
void PTrackSheet::insertEvent(MEvent* event, double length, double start, double end, int column) {
    const CmText texts[2] { format(start), format(end) };
    const double times[2] { start, end };
    int phase = 0;
    const auto first = std::partition_point(
        rows.begin(), rows.end(), [&](const std::unique_ptr<Row>& row) { return order(texts[0], times[0], *row) > 0; });
    auto at = static_cast<std::size_t>(first - rows.begin());
    const auto markOf = [&phase] { return phase == 0 ? Row::start : Row::end; };
    for (;;) {
        if (at >= rows.size()) {
            auto row = std::make_unique<Row>(texts[phase].getChars(), columnCount, times[phase]);
            row->setCell(event, markOf(), column);
            if (phase == 0) {
                row->setLength(length, column);
                rows.push_back(std::move(row));
                auto endRow = std::make_unique<Row>(texts[1].getChars(), columnCount, end);
                endRow->setCell(event, Row::end, column);
                rows.push_back(std::move(endRow));
                return;
            }
            rows.push_back(std::move(row));
            return;
        }
        Row& row = *rows[at];
        const int placed = order(texts[phase], times[phase], row);
        if (placed > 0) {
            if (phase == 1) row.setCell(event, Row::running, column);
            ++at;
            continue;
        }
        if (placed < 0) {
            auto fresh = newRow(times[phase], rows.begin() + static_cast<std::ptrdiff_t>(at), column);
            fresh->setCell(event, markOf(), column);
            if (phase == 0) fresh->setLength(length, column);
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
            if (phase == 1) return;
            phase = 1;
            ++at;  // the row that was found stays the current one
            continue;
        }
        const Row::Cell cell = row.cellAt(column);
        if (isMark(cell) && cell.kind == Row::end) {
            ++at;
            continue;
        }
        if (isMark(cell)) {
            auto fresh = std::make_unique<Row>(texts[phase].getChars(), columnCount, times[phase]);
            for (int other = 0; other < row.getCellCount(); ++other) {
                const Row::Cell& mark = row.cellAt(other);
                if (other != column && isMark(mark) && mark.kind != Row::end)
                    fresh->setCell(mark.event, Row::running, other);
            }
            fresh->setCell(event, markOf(), column);
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(fresh));
            ++at;
        } else {
            row.setCell(event, markOf(), column);
        }
        if (phase == 1) return;
        rows[at]->setLength(length, column);
        ++at;
        phase = 1;
    }
}

void PTrackSheet::hideShortEndTimes() {
    if (rows.empty() || columnCount == 0 || !(flags & hideShortEndsFlag) || !(endTimeThreshold > 0.0)) return;
    std::vector<bool> removed(rows.size(), false);
    for (std::size_t at = 0; at < rows.size(); ++at) {
        Row& row = *rows[at];
        std::vector<MEvent*> shortEvents;
        for (int column = 0; column < row.getCellCount(); ++column) {
            const Row::Cell& cell = row.cellAt(column);
            if (isMark(cell) && cell.kind == Row::start && cell.length < endTimeThreshold)
                shortEvents.push_back(cell.event);
        }
        if (shortEvents.empty()) continue;
        const auto isShort = [&shortEvents](const MEvent* event) {
            return std::find(shortEvents.begin(), shortEvents.end(), event) != shortEvents.end();
        };
        std::size_t ended = 0;
        for (std::size_t next = at + 1; next < rows.size() && ended < shortEvents.size(); ++next) {
            Row& later = *rows[next];
            bool onlyRunning = true;
            for (int column = 0; column < later.getCellCount(); ++column) {
                const Row::Cell cell = later.cellAt(column);
                if (!isMark(cell)) continue;
                if (isShort(cell.event)) {
                    later.clearCell(column);
                    if (cell.kind == Row::end) ++ended;
                } else if (cell.kind != Row::running) {
                    onlyRunning = false;
                }
            }
            if (onlyRunning) removed[next] = true;
        }
        for (int column = 0; column < row.getCellCount(); ++column) {
            const Row::Cell& cell = row.cellAt(column);
            if (isMark(cell) && cell.kind == Row::start && isShort(cell.event))
                row.setCell(cell.event, Row::shortStart, column);
        }
    }
    std::size_t kept = 0;
    for (std::size_t at = 0; at < rows.size(); ++at)
        if (!removed[at]) rows[kept++] = std::move(rows[at]);
    rows.resize(kept);
}

bool PTrackSheet::setEndTimeThreshold(bool enabled, double seconds) {
    seconds = checkedThreshold(seconds);
    const bool hiding = flags & hideShortEndsFlag;
    if (enabled && !hiding) {
        flags |= hideShortEndsFlag;
        endTimeThreshold = seconds;
        hideShortEndTimes();
        return true;
    }
    if (!enabled && hiding) {
        flags &= static_cast<std::uint16_t>(~hideShortEndsFlag);
        rebuild();
        return true;
    }
    if (enabled && hiding && seconds != endTimeThreshold) {
        endTimeThreshold = seconds;
        rebuild();
        return true;
    }
    return false;
}
