// The overlap resolver: which parts of overlapping items are heard.

#include "devices/PEvent.h"
#include "engine/MOverlapResolver.h"

#include <gtest/gtest.h>

#include <map>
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

class TestResolver : public MOverlapResolver {
public:
    using MOverlapResolver::MOverlapResolver;

protected:
    Priority priorityOf(const PEvent* item) const override { return { item->getWord2(), 0 }; }
    PEvent* createSegment(PEvent* item) override {
        auto* segment = new PEvent;
        segment->setWord1(item->getWord1());
        return segment;
    }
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

TEST(OverlapResolverTest, SegmentsOfOverlappingItems) {
    struct Case {
        const char* name;
        std::vector<Planned> items;
        std::vector<Segment> segments;
    };
    const Case cases[] = {
        { "apart", { { 0, 2, 1 }, { 3, 4, 1 } }, { { 0, 0, 2, 0 }, { 1, 3, 4, 0 } } },
        { "a stronger item inside, the covered one resumes",
          { { 0, 10, 1 }, { 2, 4, 2 }, { 6, 8, 0 } },
          { { 0, 0, 2, 0 }, { 1, 2, 4, 0 }, { 0, 4, 10, 4 } } },
        { "equal priorities: the later one wins", { { 0, 10, 1 }, { 5, 12, 1 } }, { { 0, 0, 5, 0 }, { 1, 5, 12, 0 } } },
        { "a weaker item longer than the winner resumes after it",
          { { 0, 4, 2 }, { 1, 9, 1 } },
          { { 0, 0, 4, 0 }, { 1, 4, 9, 3 } } },
    };
    for (const Case& test : cases) EXPECT_EQ(resolve(test.items), test.segments) << test.name;
}

}  // namespace
