// Time contexts: local, event-relative and global times.

#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/tests/TestTree.h"
#include "transport/TTempoTrackAccessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A root at 0 whose node is in seconds, with a part in a musical node at 10 s
// and a tempo of 120 bpm up to tick 11520 (12 s) and 240 bpm after it.
class ContextTest : public testing::Test {
protected:
    void SetUp() override {
        root.setLength(100.0);
        {
            TTempoTrackAccessor accessor(root.getTempoTrack(), 1);
            accessor.insert(11520.0, 240.0f, 0);
        }
        musical = newPart("Musical", 10.0, 2.0);
        musical->getNode()->setTimeDomain(TTimeDomain(root.getTempoTrack(), root.getSignatureTrack()));
        root.listNode()->insertEvent(musical);
        context.reset(new MContext(&root));
    }
    double ticks(double seconds) const { return root.getTempoTrack()->secondsToTicks(seconds); }

    TestRoot root;
    MPartEvent* musical { nullptr };
    FSharedHolder<MContext> context;
};

TEST_F(ContextTest, SecondsAtOriginZeroAreTheIdentity) {
    for (double value : { 0.0, 1.5, -2.0, 1000.25 }) {
        EXPECT_EQ(context->toGlobal(value), value);
        EXPECT_EQ(context->toLocal(value), value);
    }
    FSharedHolder<MPartEvent> plain(newEvent(3.0, 4.5));
    EXPECT_EQ(context->getLength(plain.get()), 4.5);
    EXPECT_EQ(context->getEnd(plain.get()), 7.5);
}

TEST_F(ContextTest, ZeroLengthAndOffsetNeverReachTheTempoTrack) {
    FSharedHolder<MContext> inner(new MContext(context.get(), musical));
    MPartEvent* child = newEvent(960.0, 0.0);
    musical->getNode()->insertEvent(child);
    // A tempo track whose conversions would be wrong if asked is not needed: 0 answers 0 at once.
    EXPECT_EQ(inner->getLength(child), 0.0);
    EXPECT_EQ(inner->getOffset(child), 0.0);
    EXPECT_EQ(inner->toEventLength(child, 0.0), 0.0);
    EXPECT_EQ(inner->toEventOffset(child, 0.0), 0.0);
}

TEST_F(ContextTest, MusicalLevelsConvert) {
    FSharedHolder<MContext> inner(new MContext(context.get(), musical));
    EXPECT_TRUE(inner->getTimeDomain().isMusical());
    // The part's content begins at 10 s: local 0 is 10 s.
    EXPECT_DOUBLE_EQ(inner->toGlobal(0.0), 10.0);
    EXPECT_DOUBLE_EQ(inner->toLocal(10.0), 0.0);
    EXPECT_NEAR(inner->toLocal(context->getEnd(musical)), ticks(context->getEnd(musical)) - ticks(10.0), 1e-6);
}

TEST_F(ContextTest, TheSameTickLengthIsShorterWhereTheTempoIsHigher) {
    // Children of the musical part: 960 ticks at 10 s (120 bpm, 1 s) and at 13 s (240 bpm, 0.5 s).
    FSharedHolder<MContext> inner(new MContext(context.get(), musical));
    MPartEvent* slow = newEvent(inner->toLocal(10.0), 0.0);
    MPartEvent* fast = newEvent(inner->toLocal(13.0), 0.0);
    for (MPartEvent* event : { slow, fast }) {
        FSharedHolder<MListNode> node(new MListNode("Notes"));
        node->setTimeDomain(musical->getNode()->getTimeDomain());
        event->setNode(node.get());
        event->setLength(960.0);
        musical->getNode()->insertEvent(event);
    }
    EXPECT_NEAR(inner->getLength(slow), 1.0, 1e-9);
    EXPECT_NEAR(inner->getLength(fast), 0.5, 1e-9);
    EXPECT_LT(inner->getLength(fast), inner->getLength(slow));
    EXPECT_NEAR(inner->toEventLength(fast, 0.5), 960.0, 1e-6);
}

struct TrimCase {
    double length;
    double delta;
    double expected;
};

TEST_F(ContextTest, TrimEndStopsAtZero) {
    for (const TrimCase& c : { TrimCase { 4.0, 1.0, 3.0 }, TrimCase { 4.0, 4.0, 0.0 }, TrimCase { 4.0, 9.0, 0.0 } }) {
        FSharedHolder<MPartEvent> event(newEvent(1.0, c.length));
        context->trimEndBy(event.get(), c.delta);
        EXPECT_EQ(event->getLength(), c.expected) << c.delta;
    }
}

TEST_F(ContextTest, TrimStartKeepsTheContentInPlace) {
    class OffsetEvent : public MPartEvent {
    public:
        CmObject* clone() const override { return new OffsetEvent(*this); }
        void setOffset(double value) override { offset = value; }
        double getOffset() const override { return offset; }
        double offset { 0.0 };
    };
    FSharedHolder<OffsetEvent> event(new OffsetEvent);
    event->setStart(2.0);
    event->setLength(4.0);
    context->trimStartBy(event.get(), 1.0);
    EXPECT_EQ(event->getStart(), 3.0);
    EXPECT_EQ(event->getLength(), 3.0);
    EXPECT_EQ(event->getOffset(), 1.0);
    EXPECT_EQ(context->getContentStart(event.get()), 2.0);
    context->moveStartTo(event.get(), 2.5);
    EXPECT_EQ(event->getLength(), 3.5);
    EXPECT_EQ(event->getOffset(), 0.5);
}

TEST_F(ContextTest, OverlapOfDisjointEventsIsNone) {
    FSharedHolder<MPartEvent> a(newEvent(0.0, 1.0));
    FSharedHolder<MPartEvent> b(newEvent(2.0, 1.0));
    FSharedHolder<MPartEvent> c(newEvent(0.5, 2.0));
    for (double threshold : { -0.5, 0.0, 0.5 }) {
        EXPECT_FALSE(context->overlapsBy(a.get(), b.get(), threshold)) << threshold;
        EXPECT_FALSE(context->overlapsBy(b.get(), a.get(), threshold)) << threshold;
    }
    EXPECT_EQ(context->getOverlap(a.get(), b.get()), 0.0);
    EXPECT_EQ(context->getOverlap(a.get(), c.get()), 0.5);
    EXPECT_TRUE(context->overlapsBy(a.get(), c.get(), 0.5));
    EXPECT_FALSE(context->overlapsBy(a.get(), c.get(), 0.6));
}

TEST_F(ContextTest, DerivingWithTheSameDomainKeepsTheTimesUntilOverwritten) {
    FSharedHolder<MPartEvent> part(newPart("Seconds", 4.0, 3.0));
    root.listNode()->insertEvent(part.get());
    part->retain();
    FSharedHolder<MContext> inner(new MContext(context.get(), part.get()));
    EXPECT_EQ(inner->getTimeDomain().getKind(), TTimeDomain::seconds);
    EXPECT_EQ(inner->getOrigin().getValue(), 4.0);
    EXPECT_EQ(inner->getSecondTime().getValue(), 7.0);
}

TEST_F(ContextTest, EditContextsAreFoundByEventAndNode) {
    FSharedHolder<MEditContext> top(new MEditContext(&root));
    FSharedHolder<MEditContext> level(new MEditContext(top.get(), musical));
    std::vector<MEditContext*> found;
    EXPECT_TRUE(MEditContext::findEditContextsOf(musical, found));
    EXPECT_EQ(found, std::vector<MEditContext*> { level.get() });
    EXPECT_EQ(MEditContext::findEditContextOf(musical->getNode()), level.get());
    double minimumStart = 0, maximumStart = 0, minimumEnd = 0, maximumEnd = 0;
    MPartEvent* child = newEvent(0.0, 960.0);
    musical->getNode()->insertEvent(child);
    ASSERT_TRUE(level->getSizeLimits(child, 0, minimumStart, maximumStart, minimumEnd, maximumEnd));
    EXPECT_EQ(minimumStart, 0.0);
    EXPECT_DOUBLE_EQ(minimumEnd, 10.0001);
    EXPECT_EQ(maximumEnd, 86400.0);
    level.reset();
    EXPECT_EQ(MEditContext::findEditContextOf(musical->getNode()), nullptr);
}

TEST_F(ContextTest, AnEditContextWithTheQuietFlagAnnouncesNoEndChange) {
    FSharedHolder<MEditContext> top(new MEditContext(&root));
    class Recorder : public CmObject {
    public:
        void update(CmObject*, FChangeMessage) override { ++updates; }
        int updates { 0 };
    } recorder;
    top->addDependent(&recorder);
    top->setFlags(MEditContext::quietEndFlag);
    // The root's own length, without the group's refresh of its contexts.
    root.MPartEvent::setLength(200.0);
    top->update(&root, 1);
    EXPECT_EQ(recorder.updates, 0);
    EXPECT_EQ(top->getSecondTime().getValue(), 200.0);
    top->setFlags(0);
    root.MPartEvent::setLength(300.0);
    top->update(&root, 1);
    EXPECT_EQ(recorder.updates, 1);
    top->removeDependent(&recorder);
}

TEST_F(ContextTest, ExtentNarrowsToTheChangedContent) {
    FSharedHolder<MPartEvent> part(newPart("Part", 2.0, 4.0));
    part->retain();
    root.listNode()->insertEvent(part.get());
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(part->getExtent(start, end, true));
    EXPECT_EQ(start, 2.0);
    EXPECT_EQ(end, 6.0);
    part->getNode()->extendRange(1.0, 2.0, true);
    ASSERT_TRUE(part->getExtent(start, end, true));
    EXPECT_EQ(start, 3.0);
    EXPECT_EQ(end, 4.0);
    ASSERT_TRUE(part->getExtent(start, end, false));
    EXPECT_EQ(end, 6.0);
    part->getNode()->setTimeDomain(TTimeDomain(TTimeDomain::samples, 1000.0));
    part->setLength(4000.0);
    ASSERT_TRUE(part->getExtent(start, end, false));
    EXPECT_EQ(start, 2.0);
    EXPECT_DOUBLE_EQ(end, 6.0);
}

// Gives a node a time domain by exchange, as the attribute commands do.
class NodeDomainCommand : public MCommand {
public:
    NodeDomainCommand(MDataNode* node, const TTimeDomain& domain) : node(node), domain(domain) { }
    CmObject* clone() const override { return new NodeDomainCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList*) const override {
        if (nodes) nodes->push_back(node);
    }
    void doIt() override {
        const TTimeDomain old = node->getTimeDomain();
        node->setTimeDomain(domain);
        domain = old;
    }
    void undoIt() override { doIt(); }

    MDataNode* node { nullptr };
    TTimeDomain domain;
};

TEST_F(ContextTest, ADomainConversionKeepsEveryGlobalPlace) {
    MEvent::setNodeDomainCommandMaker(
        [](MDataNode* node, const TTimeDomain& domain) -> MCommand* { return new NodeDomainCommand(node, domain); });
    MPartEvent* part = newPart("Part", 2.0, 4.0);
    root.listNode()->insertEvent(part);
    part->getNode()->insertEvent(newEvent(1.0, 0.5));
    MPartEvent* inner = newPart("Inner", 2.0, 1.0);
    inner->getNode()->insertEvent(newEvent(0.25, 0.25));
    part->getNode()->insertEvent(inner);
    auto globals = [this, part] {
        FSharedHolder<MContext> level(new MContext(context.get(), part));
        std::vector<double> times;
        for (int index = 0; index < 2; ++index) {
            MEvent* child = part->getNode()->getEventAt(index);
            times.push_back(level->getStart(child));
            times.push_back(level->getLength(child));
        }
        return times;
    };
    const std::vector<double> before = globals();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    const TTimeDomain samples(TTimeDomain::samples, 1000.0);
    part->convertTimeDomain(context.get(), macro.get(), samples);
    MEvent::setNodeDomainCommandMaker(nullptr);
    macro->execute();
    EXPECT_EQ(part->getNode()->getTimeDomain().getKind(), TTimeDomain::samples);
    EXPECT_EQ(inner->getNode()->getTimeDomain().getKind(), TTimeDomain::samples);
    EXPECT_DOUBLE_EQ(part->getLength(), 4000.0);
    EXPECT_DOUBLE_EQ(part->getNode()->getEventAt(0)->getStart(), 1000.0);
    const std::vector<double> after = globals();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t index = 0; index < before.size(); ++index) EXPECT_NEAR(after[index], before[index], 1e-9);
    macro->undoIfDone();
    EXPECT_EQ(part->getNode()->getTimeDomain().getKind(), TTimeDomain::seconds);
    EXPECT_DOUBLE_EQ(part->getLength(), 4.0);
}

}  // namespace
