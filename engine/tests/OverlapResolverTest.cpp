// The overlap resolver: which parts of overlapping items are heard.

#include "devices/PEvent.h"
#include "engine/MOverlapResolver.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

struct Planned {
    double start;
    double end;
    std::int32_t major;
};

// The items of a list, each a timed event whose word 1 names it and word 2 holds its priority.
class ListSource : public MOverlapResolver::Source {
public:
    explicit ListSource(const std::vector<Planned>& planned) : planned(planned) { }
    PEvent* nextAfter(PEvent* last) override {
        const std::size_t next = last ? static_cast<std::size_t>(last->getWord1()) + 1 : 0;
        if (next >= planned.size()) return nullptr;
        auto* item = new PEvent;
        item->setStart(planned[next].start);
        item->setEnd(planned[next].end);
        item->setWord1(static_cast<std::int32_t>(next));
        item->setWord2(planned[next].major);
        return item;
    }
    std::vector<Planned> planned;
};

// A walk that keeps comparing without handing out segments never ends; the
// resolver is stopped by an exception instead of hanging the test.
constexpr int comparisonsOfAnEndlessWalk { 100000 };

class TestResolver : public MOverlapResolver {
public:
    using MOverlapResolver::MOverlapResolver;

protected:
    Priority priorityOf(const PEvent* item) const override {
        if (++comparisons > comparisonsOfAnEndlessWalk) throw std::runtime_error("the walk does not end");
        return { item->getWord2(), 0 };
    }
    PEvent* createSegment(PEvent* item) override {
        auto* segment = new PEvent;
        segment->setWord1(item->getWord1());
        return segment;
    }

private:
    mutable int comparisons { 0 };
};

using Segment = std::tuple<int, double, double, double>;  // item, start, end, offset

std::vector<Segment> resolve(const std::vector<Planned>& planned) {
    ListSource source(planned);
    TestResolver resolver(&source);
    std::vector<Segment> segments;
    while (PEvent* segment = resolver.nextSegment()) {
        segments.emplace_back(segment->getWord1(), segment->getStart(), segment->getEnd(), segment->getOffset());
        segment->release();
    }
    return segments;
}

namespace {

// A layout of items and the segments the walk makes of it.
struct LayoutCase {
    const char* name;
    std::vector<Planned> items;
    std::vector<Segment> segments;
};

}  // namespace

TEST(OverlapResolverTest, SegmentsOfOverlappingItems) {
    const LayoutCase cases[] = {
        { "apart", { { 0, 2, 1 }, { 3, 4, 1 } }, { { 0, 0, 2, 0 }, { 1, 3, 4, 0 } } },
        { "a stronger item inside, the covered one resumes",
          { { 0, 10, 1 }, { 2, 4, 2 }, { 6, 8, 0 } },
          { { 0, 0, 2, 0 }, { 1, 2, 4, 0 }, { 0, 4, 10, 4 } } },
        { "equal priorities: the later one wins", { { 0, 10, 1 }, { 5, 12, 1 } }, { { 0, 0, 5, 0 }, { 1, 5, 12, 0 } } },
        { "a weaker item longer than the winner resumes after it",
          { { 0, 4, 2 }, { 1, 9, 1 } },
          { { 0, 0, 4, 0 }, { 1, 4, 9, 3 } } },
    };
    for (const LayoutCase& test : cases) EXPECT_EQ(resolve(test.items), test.segments) << test.name;
}

// Layouts that recording over a track makes: takes stacked over an imported
// event, items that begin together (also after a gap, where the walk is not
// at their start), items of no length, and covered items of different rank.
TEST(OverlapResolverTest, EveryLayoutEndsWithEachPartHeardOnce) {
    const LayoutCase cases[] = {
        { "equal starts after a gap",
          { { 0, 1, 1 }, { 2, 10, 1 }, { 2, 4, 2 } },
          { { 0, 0, 1, 0 }, { 2, 2, 4, 0 }, { 1, 4, 10, 2 } } },
        { "equal starts after the walk's position",
          { { 0.5, 10, 1 }, { 0.5, 3, 2 } },
          { { 1, 0.5, 3, 0 }, { 0, 3, 10, 2.5 } } },
        { "an imported event, an earlier take and a new take, all at one start",
          { { 0, 0.25, 1 }, { 0.5, 8, 1 }, { 0.5, 6, 2 }, { 0.5, 3, 3 } },
          { { 0, 0, 0.25, 0 }, { 3, 0.5, 3, 0 }, { 2, 3, 6, 2.5 }, { 1, 6, 8, 5.5 } } },
        { "stacked takes, each inside the one before",
          { { 0, 10, 1 }, { 1, 9, 2 }, { 2, 8, 3 } },
          { { 0, 0, 1, 0 }, { 1, 1, 2, 0 }, { 2, 2, 8, 0 }, { 1, 8, 9, 7 }, { 0, 9, 10, 9 } } },
        { "stacked takes from one start",
          { { 0, 4, 1 }, { 0, 6, 2 }, { 0, 5, 3 } },
          { { 2, 0, 5, 0 }, { 1, 5, 6, 5 } } },
        { "items of no length are never heard and cut nothing",
          { { 0, 0, 5 }, { 0, 4, 1 }, { 2, 2, 9 }, { 4, 4, 1 }, { 6, 6, 1 } },
          { { 1, 0, 4, 0 } } },
        { "only items of no length", { { 1, 1, 1 }, { 1, 1, 2 } }, {} },
        { "the strongest covered item resumes first",
          { { 0, 10, 2 }, { 2, 5, 3 }, { 3, 20, 1 } },
          { { 0, 0, 2, 0 }, { 1, 2, 5, 0 }, { 0, 5, 10, 5 }, { 2, 10, 20, 7 } } },
        { "a winner that ends where the next one begins",
          { { 0, 5, 1 }, { 2, 5, 2 }, { 5, 7, 1 } },
          { { 0, 0, 2, 0 }, { 1, 2, 5, 0 }, { 2, 5, 7, 0 } } },
    };
    for (const LayoutCase& test : cases) {
        std::vector<Segment> segments;
        EXPECT_NO_THROW(segments = resolve(test.items)) << test.name;
        EXPECT_EQ(segments, test.segments) << test.name;
    }
}

}  // namespace
