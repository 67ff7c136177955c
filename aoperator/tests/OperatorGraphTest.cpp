#include "aoperator/ADelayOp.h"
#include "aoperator/ADummyMaster.h"
#include "aoperator/AGainOp.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AInstrumentSlots.h"
#include "aoperator/AMasterBus.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/AOperatorList.h"
#include "aoperator/Merge2to1Op.h"
#include "aoperator/SplitIn2Op.h"
#include "aoperator/tests/GraphFixture.h"
#include "devices/PParamEvent.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

using graphtest::GraphSession;

namespace {

constexpr int unityFader { 25856 };

float wave(int port, std::int64_t frame) {
    return port == 0 ? static_cast<float>(std::sin(frame * 0.05)) : 0.0f;
}

float one(int port, std::int64_t) {
    return port == 0 ? 1.0f : 0.0f;
}

// Channel 0 hears input port 0 and sends it at unity to send 0.
void monitorAndSend() {
    ASSERT_EQ(VE_monitor(1, 0), 1);
    VE_setParam(0, VE_ParamSendLevel, unityFader, 0, 0);
    VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
}

// A session on so many processors with the multiprocessing switch on, fed the wave.
GraphSession::Options slicedWave(int processors) {
    GraphSession::Options options;
    options.processors = processors;
    options.multiprocessing = true;
    options.input = wave;
    return options;
}

// Channel 0 sent to send 0, whose effect halves it; the effect's operator.
AOperator* sendToHalfEffect(AOperatorContainer* graph) {
    monitorAndSend();
    graph->setSendEffect(0, graphtest::halfEffect(), graphtest::halfName);
    graph->enableSend(0, true);
    return graph->getSendEffect(0);
}

template <class T>
T* added(AOperatorContainer* graph, T* op) {
    op->createPorts();
    graph->addOperator(op, nullptr);
    op->setProcessing(true);
    return op;
}

// A source of its own: a tone whose phase runs on from call to call, so that its slices
// have to come in order.
class ToneOp : public AOperator {
public:
    explicit ToneOp(double step) : step(step) { }
    bool createPorts() override {
        setInstantiated(true);
        return createOutputs(1);
    }
    bool process(int) override {
        float** outputs = getCurrentOutputs();
        if (outputs == nullptr) return false;
        for (int f = 0; f < graphSettings().sliceLength; ++f)
            outputs[0][f] = static_cast<float>(std::sin(phase += step));
        return true;
    }

private:
    double step;
    double phase { 0.0 };
};

// Puts a made operator into the graph ahead of its master inserts, running, and notes it in
// made so that the test can take it out again.
AOperator* addRunning(AOperatorContainer* graph, AOperator* inserts, std::vector<AOperator*>& made, AOperator* op) {
    op->createPorts();
    graph->addOperator(op, inserts);
    op->setProcessing(true);
    made.push_back(op);
    return op;
}

}  // namespace

namespace {

// Writes nothing and counts its blocks; silent on silence, as the graph's own busses are.
class QuietCounterOp : public AOperator {
public:
    bool createPorts() override {
        setInstantiated(true);
        return createOutputs(1);
    }
    bool process(int) override {
        ++calls;
        return true;
    }
    bool restsOnSilence() const override { return true; }

    int calls { 0 };
};

float loudest(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0.0f;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

}  // namespace

// Standing still with nothing heard, the engine feeds the graph silence: the graph runs one
// such block and then rests, wakes in the block the engine feeds it something, and never
// rests while one of its operators may sound by itself or ring on.
TEST(OperatorGraph, AGraphFedSilenceRestsUntilSomethingMaySound) {
    constexpr int block { 256 };
    GraphSession::Options options;
    options.input = one;
    GraphSession session(options);
    AOperatorContainer* graph = session.graph;
    auto* counter = added(graph, new QuietCounterOp);
    counter->setSource(true);
    graph->rebuildOrder();
    EXPECT_EQ(loudest(session.render(4)), 0.0f);
    EXPECT_EQ(counter->calls, 1) << "one silent block runs, the next ones rest";

    ASSERT_EQ(VE_monitor(1, 0), 1);
    const std::vector<float> heard = session.render(2);
    EXPECT_NEAR(heard.front(), 1.0f, 1e-6) << "the input is heard from the first block it comes";
    EXPECT_EQ(counter->calls, 3);
    ASSERT_EQ(VE_monitor(0, 0), 1);
    EXPECT_EQ(loudest(session.render(3)), 0.0f);
    EXPECT_EQ(counter->calls, 4);

    struct Case {
        const char* what;
        AOperator* op;
        bool fedByInput;
    } cases[] = { { "a tone of its own", new ToneOp(0.05), false }, { "a delay ringing on", new ADelayOp(1), true } };
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    AOperator* sends = graph->findOperator(AOperatorContainer::sendsName);
    ASSERT_NE(sends, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        added(graph, c.op);
        if (auto* delay = dynamic_cast<ADelayOp*>(c.op)) delay->setDelay(3 * block);
        c.op->setSource(!c.fedByInput);
        if (c.fedByInput) {
            monitorAndSend();
            ASSERT_TRUE(graph->connect(sends, 0, c.op, 0));
        }
        ASSERT_TRUE(graph->connect(c.op, 0, inserts, 0));
        graph->rebuildOrder();
        if (c.fedByInput) {
            session.render(1);
            ASSERT_EQ(VE_monitor(0, 0), 1);
        }
        const int before = counter->calls;
        const std::vector<float> after = session.render(4);
        EXPECT_EQ(counter->calls - before, 4) << "the graph runs every block";
        EXPECT_GT(loudest(after, 2 * block), 0.5f) << "and is heard long after the engine fell silent";
        graph->removeOperator(c.op);
        c.op->release();
        graph->rebuildOrder();
    }
    session.render(3);
    const int before = counter->calls;
    EXPECT_EQ(loudest(session.render(3)), 0.0f);
    EXPECT_EQ(counter->calls, before) << "resting again once they have gone";
    graph->removeOperator(counter);
    counter->release();
}

namespace {

// Says the engine alone writes the busses, as the program's does: a graph that rested then
// knows its busses' inputs still silent and asks its operators less.
class EngineWritesBusses : public graphtest::TestEnvironment {
public:
    bool engineWritesBusses() const override { return true; }
};

// A session for each way the graph learns of its busses' inputs.
template <class Body>
void inBothBusWays(Body body) {
    for (const bool engineWrites : { false, true }) {
        SCOPED_TRACE(engineWrites ? "the engine writes the busses" : "the graph reads the busses");
        EngineWritesBusses told;
        GraphSession::Options options;
        if (engineWrites) options.environment = &told;
        GraphSession session(options);
        body(session);
    }
}

}  // namespace

// Whether an operator runs in a block may change between blocks: its switch or the engine's
// feed while the order stays, or the order itself while the operator stays switched on. A
// resting graph hears of each at once, in both directions, and a still graph sounds from
// the block after its tone comes back.
TEST(OperatorGraph, ARestingGraphHearsAnOperatorSwitchedFedOrReordered) {
    inBothBusWays([](GraphSession& session) {
        constexpr int block { 256 };
        AOperatorContainer* graph = session.graph;
        auto* counter = added(graph, new QuietCounterOp);
        counter->setSource(true);
        auto* tone = added(graph, new ToneOp(0.05));
        tone->setSource(true);
        const auto feedInserts = [](AOperatorContainer* into, AOperator* op) {
            return into->connect(op, 0, into->findOperator(AOperatorContainer::masterInsertsName), 0);
        };
        ASSERT_TRUE(feedInserts(graph, tone));
        graph->rebuildOrder();
        ASSERT_TRUE(tone->isOrdered());
        EXPECT_GT(loudest(session.render(2)), 0.5f) << "the tone sounds while it runs";

        using Step = void (*)(AOperatorContainer*, AOperator*);
        struct Change {
            const char* what;
            Step stop;
            Step start;
        } changes[] = {
            { "switched off and on", [](AOperatorContainer*, AOperator* op) { op->setProcessing(false); },
              [](AOperatorContainer*, AOperator* op) { op->setProcessing(true); } },
            { "fed by the engine, then by the graph",
              [](AOperatorContainer*, AOperator* op) { op->setEngineFed(true); },
              [](AOperatorContainer*, AOperator* op) { op->setEngineFed(false); } },
            { "taken out of the graph and put back, switched on throughout",
              [](AOperatorContainer* into, AOperator* op) { into->removeOperator(op); },
              [](AOperatorContainer* into, AOperator* op) {
                  into->addOperator(op, nullptr);
                  into->connect(op, 0, into->findOperator(AOperatorContainer::masterInsertsName), 0);
                  into->rebuildOrder();
              } },
        };
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            c.stop(graph, tone);
            session.render(2);
            const int rested = counter->calls;
            EXPECT_EQ(loudest(session.render(3)), 0.0f);
            EXPECT_EQ(counter->calls, rested) << "with the tone out of the block the graph rests";
            c.start(graph, tone);
            ASSERT_TRUE(tone->isOrdered());
            const std::vector<float> woken = session.render(2);
            EXPECT_EQ(counter->calls, rested + 2) << "the graph runs from the first block after";
            EXPECT_GT(loudest(std::vector<float>(woken.begin(), woken.begin() + block)), 0.5f)
                << "and the tone is heard in it";
        }
        for (AOperator* op : { static_cast<AOperator*>(tone), static_cast<AOperator*>(counter) }) {
            graph->removeOperator(op);
            op->release();
        }
    });
}

namespace {

// Slots that hold operators made for them and count the blocks they render, as the
// program's instrument slots render their instruments.
class CountingSlots : public AInstrumentSlots {
public:
    CountingSlots() { install(this); }
    ~CountingSlots() override { install(nullptr); }
    CountingSlots(const CountingSlots&) = delete;
    CountingSlots& operator=(const CountingSlots&) = delete;

    void setInstrument(int, ZspEffect*) override { }
    void enableInstrument(int slot, bool on) override {
        if (held[slot] != nullptr) held[slot]->setProcessing(on);
    }
    void removeAll() override {
        for (int slot = 0; slot < slotCount; ++slot) put(slot, nullptr);
    }
    void processAll() override {
        for (const AOperator* op : held)
            if (op != nullptr && op->isProcessing()) ++renders;
    }
    void prepareAll() override { }
    bool anyRendering() const override {
        for (const AOperator* op : held)
            if (op != nullptr && op->isProcessing()) return true;
        return false;
    }
    void put(int slot, AOperator* op) {
        held[slot] = op;
        noteSlotChange();
    }

    std::array<AOperator*, slotCount> held {};
    int renders { 0 };
};

}  // namespace

// An instrument may sound without the engine feeding the graph anything: a resting graph
// runs from the block after an instrument in a slot is switched on or a rendering one is put
// into a slot, renders it there, and rests again once none renders.
TEST(OperatorGraph, ARestingGraphRunsForAnInstrumentSwitchedOnOrPutIntoASlot) {
    inBothBusWays([](GraphSession& session) {
        AOperatorContainer* graph = session.graph;
        auto* counter = added(graph, new QuietCounterOp);
        counter->setSource(true);
        graph->rebuildOrder();
        CountingSlots slots;
        QuietCounterOp first;
        QuietCounterOp second;
        for (QuietCounterOp* op : { &first, &second }) op->createPorts();
        slots.put(0, &first);
        // Long before it goes into a slot, so that only the slot's change tells of it.
        second.setProcessing(true);

        using Step = void (*)(CountingSlots&, AOperator*);
        struct Case {
            const char* what;
            Step wake;
            Step end;
        } cases[] = {
            { "switched on in its slot, then off",
              [](CountingSlots& into, AOperator*) { into.enableInstrument(0, true); },
              [](CountingSlots& into, AOperator*) { into.enableInstrument(0, false); } },
            { "switched on before, then put into a slot and taken out",
              [](CountingSlots& into, AOperator* op) { into.put(3, op); },
              [](CountingSlots& into, AOperator*) { into.put(3, nullptr); } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            session.render(2);
            const int rested = counter->calls;
            session.render(3);
            EXPECT_EQ(counter->calls, rested) << "the graph rests before";
            const int rendered = slots.renders;
            c.wake(slots, &second);
            session.render(2);
            EXPECT_EQ(counter->calls, rested + 2) << "and runs from the first block after";
            EXPECT_EQ(slots.renders, rendered + 2) << "rendering the instrument in each";
            c.end(slots, &second);
            session.render(2);
            const int after = counter->calls;
            session.render(3);
            EXPECT_EQ(counter->calls, after) << "and rests again once none renders";
        }
        graph->removeOperator(counter);
        counter->release();
    });
}

namespace {

int tapCalls { 0 };

std::int16_t countTap(int, float*, int, void*) {
    ++tapCalls;
    return 1;
}

}  // namespace

// A resting graph runs again from the next block once an operator of it has automation to
// apply, whichever comes last of the point and the switch to play it, or once the master is
// tapped; and rests again once that is over.
TEST(OperatorGraph, ARestingGraphWakesForAutomationToApplyAndForTheMasterTap) {
    inBothBusWays([](GraphSession& session) {
        AOperatorContainer* graph = session.graph;
        auto* counter = added(graph, new QuietCounterOp);
        counter->setSource(true);
        counter->enableParameterQueue(true);
        auto* master = dynamic_cast<AMasterBus*>(graph->findOperator(AOperatorContainer::masterName));
        ASSERT_NE(master, nullptr);
        graph->rebuildOrder();

        using Step = void (*)(QuietCounterOp*, AMasterBus*);
        const auto queuePoint = [](QuietCounterOp* op, AMasterBus*) {
            ASSERT_TRUE(op->enqueueParameterEvent({ 5.0, 1, 0.5f }));
        };
        struct Case {
            const char* what;
            Step prepare;
            Step wake;
            Step end;
        } cases[] = {
            { "a point queued while automation plays",
              [](QuietCounterOp* op, AMasterBus*) { op->setAutomationPlaying(true); }, queuePoint,
              [](QuietCounterOp* op, AMasterBus*) { op->setAutomationPlaying(false); } },
            { "automation set playing with a point queued", queuePoint,
              [](QuietCounterOp* op, AMasterBus*) { op->setAutomationPlaying(true); },
              [](QuietCounterOp* op, AMasterBus*) { op->setAutomationPlaying(false); } },
            { "the master tapped", [](QuietCounterOp*, AMasterBus*) {},
              [](QuietCounterOp*, AMasterBus* bus) { bus->setTap(true, countTap, nullptr); },
              [](QuietCounterOp*, AMasterBus* bus) { bus->setTap(false, nullptr, nullptr); } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.prepare(counter, master);
            session.render(2);
            const int rested = counter->calls;
            session.render(3);
            EXPECT_EQ(counter->calls, rested) << "the graph rests before";
            tapCalls = 0;
            c.wake(counter, master);
            session.render(2);
            EXPECT_EQ(counter->calls, rested + 2) << "and runs from the first block after";
            c.end(counter, master);
            session.render(2);
            const int after = counter->calls;
            session.render(3);
            EXPECT_EQ(counter->calls, after) << "and rests again once it is over";
        }
        EXPECT_GT(tapCalls, 0) << "the tap was handed the master";
        graph->removeOperator(counter);
        counter->release();
    });
}

TEST(OperatorGraph, TheOrderLeavesOutUnfedOperatorsAndCycles) {
    GraphSession session(GraphSession::Options {});
    AOperatorContainer* graph = session.graph;
    auto* unfed = added(graph, new Merge2to1Op);
    auto* source = added(graph, new SplitIn2Op);
    source->setSource(true);
    auto* loopSplit = added(graph, new SplitIn2Op);
    auto* loopMerge = added(graph, new Merge2to1Op);
    auto* behind = added(graph, new Merge2to1Op);
    auto* fed = added(graph, new Merge2to1Op);
    ASSERT_TRUE(graph->connect(loopSplit, 0, loopMerge, 0));
    ASSERT_TRUE(graph->connect(loopMerge, 0, loopSplit, 0));
    ASSERT_TRUE(graph->connect(loopSplit, 1, behind, 0));
    ASSERT_TRUE(graph->connect(source, 0, fed, 1));
    graph->rebuildOrder();
    EXPECT_TRUE(graph->takeOrderChanged());
    EXPECT_FALSE(graph->takeOrderChanged());
    struct Case {
        AOperator* op;
        bool ordered;
        const char* what;
    } cases[] = { { unfed, false, "no connected input" }, { source, true, "a source" },
                  { loopSplit, false, "on a cycle" },     { loopMerge, false, "on a cycle" },
                  { behind, false, "behind a cycle" },    { fed, true, "fed by a source" } };
    for (const Case& c : cases) EXPECT_EQ(c.op->isOrdered(), c.ordered) << c.what;
    int position = 0, sourceAt = -1, fedAt = -1;
    for (AOperator* op = graph->firstInOrder(); op != nullptr; op = op->nextInOrder, ++position) {
        if (op == source) sourceAt = position;
        if (op == fed) fedAt = position;
    }
    EXPECT_LT(sourceAt, fedAt);
    for (const Case& c : cases) {
        graph->removeOperator(c.op);
        c.op->release();
    }
}

// A small graph stays on the engine thread; forced, the workers take slices in every
// block, which must not change a sample.
TEST(OperatorGraph, SlicesGiveTheMasterOutputOfOneSlice) {
    struct Machine {
        int processors;
        int workers;
        bool forced;
        bool shared;
    } machines[] = { { 1, 0, false, false }, { 2, 1, false, false }, { 4, 3, false, false },
                     { 8, 3, false, false }, { 2, 1, true, true },   { 4, 3, true, true } };
    std::vector<float> reference;
    for (const Machine& m : machines) {
        SCOPED_TRACE(testing::Message() << m.processors << " processors, forced " << m.forced);
        GraphSession::Options options;
        options.processors = m.processors;
        options.multiprocessing = true;
        options.input = wave;
        GraphSession session(options);
        AOperatorContainer* graph = session.graph;
        EXPECT_EQ(graph->getWorkerCount(), m.workers);
        EXPECT_EQ(graph->getExtraSlices(), m.workers);
        EXPECT_EQ(graphSettings().sliceCount * graphSettings().sliceLength, 256);
        monitorAndSend();
        graph->setSendEffect(0, graphtest::halfEffect(), graphtest::halfName);
        graph->enableSend(0, true);
        AOperator* effect = graph->getSendEffect(0);
        ASSERT_NE(effect, nullptr);
        auto* delay = new ADelayOp(2);
        delay->createPorts();
        graph->addOperator(delay, graph->findOperator(AOperatorContainer::masterInsertsName));
        delay->setProcessing(true);
        delay->setDelay(100);
        AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(graph->connect(effect, i, delay, i));
            ASSERT_TRUE(graph->connect(delay, i, inserts, i));
        }
        graph->rebuildOrder();
        graphSettings().sharingForced = m.forced;
        const int before = graphtest::halfCalls();
        const std::vector<float> heard = session.render(8);
        graphSettings().sharingForced = false;
        EXPECT_EQ(graphtest::halfCalls() - before, 8 * (m.workers + 1)) << "once per slice";
        EXPECT_EQ(graph->isSharingSlices(), m.shared);
        if (reference.empty())
            reference = heard;
        else
            EXPECT_EQ(heard, reference);
        graph->removeOperator(delay);
        delay->release();
    }
}

// A chain of steady gains and delays shorter than a slice, as long as one, and longer than
// the block gives one slice's samples however the block is cut and whoever runs the slices;
// a gain that changes ramps within the slices, so there only the same cut has to agree. A
// branch beside the chain joins it at the end, so that an input summed from two ends of the
// order is read whole; an operator removed between blocks leaves the order divided anew.
TEST(OperatorGraph, AChainOfGainsAndDelaysSoundsTheSameInEverySlicing) {
    struct Machine {
        int processors;
        bool forced;
    } machines[] = { { 1, false }, { 2, false }, { 2, true }, { 4, false }, { 4, true }, { 8, false } };
    const int delays[] = { 0, 37, 64, 128, 300, 1000 };
    const float gains[] = { 0.5f, 1.25f, 0.999f, -0.75f, 1.5f, 0.8f };
    constexpr int steadyBlocks { 12 };
    constexpr int changedBlocks { 8 };
    std::vector<float> steadyReference;
    std::vector<float> changedReference[5];
    std::vector<float> shortenedReference[5];
    for (const Machine& m : machines) {
        SCOPED_TRACE(testing::Message() << m.processors << " processors, forced " << m.forced);
        GraphSession session(slicedWave(m.processors));
        AOperatorContainer* graph = session.graph;
        AOperator* effect = sendToHalfEffect(graph);
        ASSERT_NE(effect, nullptr);
        AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
        std::vector<AOperator*> chain;
        auto* split = new SplitIn2Op;
        split->createPorts();
        chain.push_back(split);
        for (std::size_t i = 0; i < std::size(delays); ++i) {
            auto* gain = new AGainOp(1);
            gain->createPorts();
            gain->setGain(0, gains[i]);
            // A rebuild keeps the set gain as the current one, so that no ramp starts.
            gain->setChannelCount(2);
            chain.push_back(gain);
            auto* delay = new ADelayOp(1);
            delay->createPorts();
            delay->setDelay(delays[i]);
            chain.push_back(delay);
        }
        for (AOperator* op : chain) {
            graph->addOperator(op, inserts);
            op->setProcessing(true);
        }
        auto* branch = new ADelayOp(1);
        branch->createPorts();
        branch->setDelay(50);
        chain.push_back(branch);
        graph->addOperator(branch, inserts);
        branch->setProcessing(true);
        AOperator* from = effect;
        for (AOperator* op : chain) {
            if (op == branch) continue;
            ASSERT_TRUE(graph->connect(from, 0, op, 0));
            from = op;
        }
        ASSERT_TRUE(graph->connect(from, 0, inserts, 0));
        ASSERT_TRUE(graph->connect(split, 1, branch, 0));
        ASSERT_TRUE(graph->connect(branch, 0, inserts, 0));
        graph->rebuildOrder();
        graphSettings().sharingForced = m.forced;
        const std::vector<float> steady = session.render(steadyBlocks);
        static_cast<AGainOp*>(chain[3])->setGain(0, 0.25f);
        const std::vector<float> changed = session.render(changedBlocks);
        // Operators leave from the middle of the chain one by one, a block apart, their
        // neighbours joining, until one of them began a part of the order.
        std::vector<float> shortened;
        for (int left = 0; left < 7; ++left) {
            AOperator* removed = chain[4];
            ASSERT_TRUE(graph->removeOperator(removed));
            removed->release();
            chain.erase(chain.begin() + 4);
            ASSERT_TRUE(graph->connect(chain[3], 0, chain[4], 0));
            graph->rebuildOrder();
            const std::vector<float> heard = session.render(1);
            shortened.insert(shortened.end(), heard.begin(), heard.end());
        }
        const std::vector<float> heard = session.render(changedBlocks);
        shortened.insert(shortened.end(), heard.begin(), heard.end());
        graphSettings().sharingForced = false;
        EXPECT_EQ(graph->isSharingSlices(), m.forced);
        const float loudest = *std::max_element(steady.begin(), steady.end());
        EXPECT_GT(loudest, 0.1f) << "the chain is heard";
        if (steadyReference.empty())
            steadyReference = steady;
        else
            EXPECT_EQ(steady, steadyReference);
        std::vector<float>& sameCut = changedReference[graph->getExtraSlices() + 1];
        if (sameCut.empty())
            sameCut = changed;
        else
            EXPECT_EQ(changed, sameCut);
        std::vector<float>& shortenedSameCut = shortenedReference[graph->getExtraSlices() + 1];
        if (shortenedSameCut.empty())
            shortenedSameCut = shortened;
        else
            EXPECT_EQ(shortened, shortenedSameCut);
        for (AOperator* op : chain) {
            graph->removeOperator(op);
            op->release();
        }
    }
}

// Eight branches of gains and delays, split from one signal or each from a source of its
// own, and mixed pairwise at the end, run side by side when the block is shared (parts
// whose branches wait for nobody through the whole block at once), and must give one
// slice's samples all the same.
// Every branch ends in a split that leaves its second output unconnected, so that all
// branches write the shared discard buffer; a connection made between blocks without a new
// order, from the end of one branch into the start of a later one, has to be heard as one
// slice would.
TEST(OperatorGraph, ParallelBranchesMixedLateSoundTheSameInEverySlicing) {
    struct Machine {
        int processors;
        bool forced;
    } machines[] = { { 1, false }, { 2, true }, { 4, false }, { 4, true }, { 8, true } };
    constexpr int branches { 8 };
    constexpr int blocks { 10 };
    std::vector<float> reference[2];
    for (const bool ownSources : { false, true })
        for (const Machine& m : machines) {
            SCOPED_TRACE(testing::Message()
                         << m.processors << " processors, forced " << m.forced << ", own sources " << ownSources);
            GraphSession session(slicedWave(m.processors));
            AOperatorContainer* graph = session.graph;
            AOperator* effect = sendToHalfEffect(graph);
            ASSERT_NE(effect, nullptr);
            AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
            std::vector<AOperator*> made;
            auto add = [&](AOperator* op) { return addRunning(graph, inserts, made, op); };
            // A tree of splits hands the signal to the branches' heads.
            struct Tap {
                AOperator* op;
                int output;
            };
            std::vector<Tap> taps { { effect, 0 } };
            while (!ownSources && taps.size() < branches) {
                std::vector<Tap> wider;
                for (const Tap& tap : taps) {
                    AOperator* split = add(new SplitIn2Op);
                    ASSERT_TRUE(graph->connect(tap.op, tap.output, split, 0));
                    wider.push_back({ split, 0 });
                    wider.push_back({ split, 1 });
                }
                taps = wider;
            }
            std::vector<AOperator*> ends;
            std::vector<AOperator*> spareSplits;
            AOperator* openMix = nullptr;
            for (int b = 0; b < branches; ++b) {
                Tap from = ownSources ? Tap { nullptr, 0 } : taps[static_cast<std::size_t>(b)];
                if (ownSources) {
                    from.op = add(new ToneOp(0.01 * (b + 1)));
                    from.op->setSource(true);
                }
                // The last branch but one begins with a mix whose second input nothing feeds yet.
                if (b == branches - 2) {
                    openMix = add(new Merge2to1Op);
                    ASSERT_TRUE(graph->connect(from.op, from.output, openMix, 0));
                    from = { openMix, 0 };
                }
                for (int i = 0; i < 6; ++i) {
                    AOperator* op = nullptr;
                    if (i == 5) {
                        op = add(new SplitIn2Op);
                        spareSplits.push_back(op);
                    } else if (i % 2 == 0) {
                        auto* gain = static_cast<AGainOp*>(add(new AGainOp(1)));
                        gain->setGain(0, 0.5f + 0.1f * static_cast<float>(b + i));
                        gain->setChannelCount(2);
                        op = gain;
                    } else {
                        auto* delay = static_cast<ADelayOp*>(add(new ADelayOp(1)));
                        delay->setDelay(13 * b + 40 * i);
                        op = delay;
                    }
                    ASSERT_TRUE(graph->connect(from.op, from.output, op, 0));
                    from = { op, 0 };
                }
                ends.push_back(from.op);
            }
            while (ends.size() > 1) {
                std::vector<AOperator*> mixed;
                for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
                    AOperator* merge = add(new Merge2to1Op);
                    ASSERT_TRUE(graph->connect(ends[i], 0, merge, 0));
                    ASSERT_TRUE(graph->connect(ends[i + 1], 0, merge, 1));
                    mixed.push_back(merge);
                }
                ends = mixed;
            }
            ASSERT_TRUE(graph->connect(ends.front(), 0, inserts, 0));
            graph->rebuildOrder();
            graphSettings().sharingForced = m.forced;
            std::vector<float> heard = session.render(blocks);
            // The second branch's spare output, its last operator's, now feeds the open mix, which
            // another thread may run at the same time.
            ASSERT_TRUE(graph->connect(spareSplits[1], 1, openMix, 1));
            const std::vector<float> crossed = session.render(blocks);
            heard.insert(heard.end(), crossed.begin(), crossed.end());
            graphSettings().sharingForced = false;
            EXPECT_EQ(graph->isSharingSlices(), m.forced);
            EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.1f) << "the branches are heard";
            std::vector<float>& same = reference[ownSources ? 1 : 0];
            if (same.empty())
                same = heard;
            else
                EXPECT_EQ(heard, same);
            for (AOperator* op : made) {
                graph->removeOperator(op);
                op->release();
            }
        }
}

namespace {

// Notes each call made on a thread other than the one that renders; on that thread it waits,
// for a long while at most, until a call on another thread has come in the present block:
// while the rendering thread waits inside its own part, no other part runs unless a worker
// came for it.
class MeetingOp : public AOperator {
public:
    static inline std::atomic<int> callsElsewhere { 0 };
    static inline int callsBeforeBlock { 0 };
    static inline std::thread::id renderingThread;
    static inline bool missed { false };

    bool createPorts() override {
        setInstantiated(true);
        return createInputs(1, ANode::pooledBuffer) && createOutputs(1);
    }
    bool process(int) override {
        if (std::this_thread::get_id() != renderingThread) {
            callsElsewhere.fetch_add(1, std::memory_order_release);
            return true;
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (callsElsewhere.load(std::memory_order_acquire) <= callsBeforeBlock && !missed)
            if (std::chrono::steady_clock::now() > giveUp) missed = true;
        return true;
    }
};

}  // namespace

// A worker takes its part of every shared block, whether it looks for the next block or
// sleeps between blocks and has to be woken.
TEST(OperatorGraph, AWorkerTakesItsSliceOfEveryBlockWhetherItLooksOrSleeps) {
    struct Machine {
        int processors;
        std::int64_t workerSpin;
    } machines[] = { { 2, 0 },
                     { 2, AGraphSettings::defaultWorkerSpinNanoseconds },
                     { 4, 0 },
                     { 4, AGraphSettings::defaultWorkerSpinNanoseconds } };
    constexpr int branches { 8 };
    constexpr int blocks { 40 };
    for (const Machine& m : machines) {
        SCOPED_TRACE(testing::Message() << m.processors << " processors, worker spin " << m.workerSpin);
        graphSettings().workerSpinNanoseconds = m.workerSpin;
        GraphSession session(slicedWave(m.processors));
        AOperatorContainer* graph = session.graph;
        AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
        std::vector<AOperator*> made;
        auto add = [&](AOperator* op) { return addRunning(graph, inserts, made, op); };
        std::vector<AOperator*> ends;
        for (int b = 0; b < branches; ++b) {
            AOperator* from = add(new ToneOp(0.01 * (b + 1)));
            from->setSource(true);
            for (int i = 0; i < 4; ++i) {
                AOperator* meeting = add(new MeetingOp);
                ASSERT_TRUE(graph->connect(from, 0, meeting, 0));
                from = meeting;
            }
            ends.push_back(from);
        }
        for (AOperator* end : ends) ASSERT_TRUE(graph->connect(end, 0, inserts, 0));
        graph->rebuildOrder();
        graphSettings().sharingForced = true;
        MeetingOp::renderingThread = std::this_thread::get_id();
        MeetingOp::missed = false;
        for (int block = 0; block < blocks && !MeetingOp::missed; ++block) {
            MeetingOp::callsBeforeBlock = MeetingOp::callsElsewhere.load();
            session.render(1);
            if (block % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        graphSettings().sharingForced = false;
        EXPECT_FALSE(MeetingOp::missed) << "a block ran no part on a worker";
        EXPECT_TRUE(graph->isSharingSlices());
        for (AOperator* op : made) {
            graph->removeOperator(op);
            op->release();
        }
    }
    graphSettings().workerSpinNanoseconds = AGraphSettings::defaultWorkerSpinNanoseconds;
}

// A graph that fills its threads shares block after block: one thread alone would take
// several times as long, maybe longer than the engine's period, so it is not tried again.
// Where sharing gains less, or the graph has little work, the try alone is still made.
TEST(OperatorGraph, OnlyAGraphThatPlainlyGainsFromItsSlicesSkipsItsTriesAlone) {
    struct Case {
        std::int64_t sharedTime, partsWork, threshold;
        bool stays;
    };
    const Case cases[] = {
        { 1000, 4000, 1000, true },  // four threads' worth in one shared block
        { 1000, 1500, 1000, true },  // half as long again: just plain
        { 1000, 1499, 1000, false },  // a little less
        { 1000, 1000, 1000, false },  // sharing gains nothing
        { 1000, 4000, 5000, false },  // little work: below the threshold
        { 0, 4000, 1000, false },  // no shared block timed yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sharedTime << " ns shared, " << c.partsWork << " ns of work");
        EXPECT_EQ(AOperatorContainer::sharingPlainlyPays(c.sharedTime, c.partsWork, c.threshold), c.stays);
    }
}

TEST(OperatorGraph, ASendEffectRunsInItsSlotWithTheHookInstalled) {
    GraphSession::Options options;
    options.input = one;
    zsp::VeCallLog log;
    GraphSession session(options);
    const auto hooks = log.callsTo("VE_setExternalProcess");
    ASSERT_FALSE(hooks.empty());
    EXPECT_NE(hooks.back().integer(0), 0);
    monitorAndSend();
    const float dry = session.render(2).back();
    EXPECT_NEAR(dry, 1.0f, 1e-6);
    session.graph->setSendEffect(0, graphtest::halfEffect(), graphtest::halfName);
    ASSERT_NE(session.graph->getSendEffect(0), nullptr);
    EXPECT_NEAR(session.render(2).back(), dry, 1e-6) << "a slot's effect waits to be switched on";
    session.graph->enableSend(0, true);
    EXPECT_EQ(session.graph->getSendEffect(0)->getSlotIndex(), 0);
    // The send is post-fader at the centre, where the mono channel's pan law gives each side 1/sqrt(0.5).
    EXPECT_NEAR(session.render(2).back(), dry + 0.5f * std::sqrt(2.0f), 1e-5) << "half the send returns";
    session.graph->enableSend(0, false);
    EXPECT_NEAR(session.render(2).back(), dry, 1e-6);
    session.graph->setSendEffect(0, nullptr, nullptr);
    EXPECT_EQ(session.graph->getSendEffect(0), nullptr);
    session.graph->setSendEffect(1, graphtest::halfEffect(), "No Such Plug-in");
    EXPECT_EQ(session.graph->getSendEffect(1), nullptr) << "without a prototype the slot stays empty";
}

namespace {

std::vector<int> handed;

std::int16_t stopAtTwo(int channel, float*, int bytes, void*) {
    handed.push_back(channel);
    EXPECT_EQ(bytes, 4 * graphSettings().sliceLength);
    return channel == 2 ? 0 : 1;
}

}  // namespace

TEST(OperatorGraph, TheMasterTapStopsWhereItsCallbackSaysSo) {
    GraphSession::Options options;
    options.input = one;
    GraphSession session(options);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    auto* master = dynamic_cast<AMasterBus*>(session.graph->findOperator(AOperatorContainer::masterName));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getChannelCount(), 4);
    EXPECT_EQ(master->getNumInputs(), 8);
    EXPECT_EQ(master->getInputNode(5)->getSlice(0), nullptr);
    EXPECT_NEAR(session.render(1).back(), 1.0f, 1e-6) << "no tap: the master is left alone";
    handed.clear();
    master->setTap(true, stopAtTwo, nullptr);
    EXPECT_EQ(session.render(1).back(), 0.0f) << "a handed channel is silenced";
    EXPECT_EQ(handed, (std::vector<int> { 0, 1, 2 }));
    master->setTap(false, nullptr, nullptr);
    EXPECT_NEAR(session.render(1).back(), 1.0f, 1e-6);
}

TEST(OperatorGraph, PrototypesAndInstances) {
    GraphSession session(GraphSession::Options {});
    AOperatorList* list = session.graph->getOperatorList();
    ASSERT_EQ(list->getCount(), 1);
    const char* fixedOrder[] = { "Virtual 1",   "Virtual 2", "Virtual 3",       "Virtual 4", "Virtual 5",
                                 "Virtual 6",   "Virtual 7", "Virtual 8",       "Sends",     "Master Inserts",
                                 "Master Gain", "Master",    surroundPannerName };
    ASSERT_EQ(session.graph->getOperatorCount(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(session.graph->getOperator(i)->getNameText().getChars(), fixedOrder[i])
            << "the virtual busses and the sends run before the master inserts";
    AOperator* prototype = list->lookupPrototype(graphtest::halfName);
    ASSERT_NE(prototype, nullptr);
    auto* twin = new AOperator(graphtest::halfName, graphtest::halfEffect());
    list->addPrototype(twin);
    EXPECT_EQ(list->lookupPrototype(graphtest::halfName), prototype) << "the first of a name";
    EXPECT_GT(twin->getListIndex(), prototype->getListIndex());
    AOperator* instance = session.graph->addOperator(prototype, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getPrototype(), prototype);
    EXPECT_EQ(instance->getListIndex(), prototype->getListIndex());
    EXPECT_EQ(instance->getNumInputs(), 2);
    EXPECT_FALSE(instance->setEffect(graphtest::halfEffect())) << "an instance keeps its plug-in";
    EXPECT_EQ(session.graph->findOperatorById(instance->getId()), instance);
    EXPECT_TRUE(session.graph->removeOperator(instance));
    list->removePrototype(twin);
    twin->release();
}

TEST(OperatorGraph, AResumeTakesTheNewSliceSettings) {
    GraphSession::Options options;
    options.processors = 2;
    GraphSession session(options);
    AOperatorContainer* graph = session.graph;
    EXPECT_EQ(graphSettings().sliceCount, 1) << "multiprocessing is off";
    AOperator* gain = graph->findOperator(AOperatorContainer::masterGainName);
    ASSERT_NE(gain, nullptr);
    const ANode* input = gain->getInputNode(0);
    EXPECT_EQ(input->getSlice(1), nullptr);
    graph->suspend();
    zsp::VeCallLog log;
    session.environment.multi = true;
    graph->resume();
    EXPECT_EQ(graphSettings().sliceCount, 2);
    EXPECT_EQ(graphSettings().sliceLength, 128);
    ASSERT_NE(input->getSlice(1), nullptr);
    EXPECT_EQ(input->getSlice(1), input->getSlice(0) + 128) << "the buffers were made anew";
    const auto hooks = log.callsTo("VE_setExternalProcess");
    ASSERT_EQ(hooks.size(), 1u);
    EXPECT_NE(hooks[0].integer(0), 0) << "the last resume installs the hook again";
    graph->suspend();
    graph->suspend();
    graph->resume();
    EXPECT_EQ(log.callsTo("VE_setExternalProcess").back().integer(0), 0) << "still suspended once";
    graph->resume();
    EXPECT_NE(log.callsTo("VE_setExternalProcess").back().integer(0), 0);
}

TEST(OperatorGraph, TheMasterKeepsItsBindingForTheSameCount) {
    GraphSession session(GraphSession::Options {});
    auto* master = dynamic_cast<AMasterBus*>(session.graph->findOperator(AOperatorContainer::masterName));
    AOperator* inserts = session.graph->findOperator(AOperatorContainer::masterInsertsName);
    ASSERT_TRUE(inserts->isOutputConnected(3));
    master->setChannelCount(4);
    EXPECT_TRUE(inserts->isOutputConnected(3)) << "no resume: the connections stay";
    EXPECT_EQ(master->getInputNode(3)->getSlice(0), VE_getMasterBuffer(3));
    master->setChannelCount(2);
    EXPECT_EQ(master->getNumInputs(), 8);
    EXPECT_EQ(master->getInputNode(2)->getSlice(0), nullptr);
    session.graph->refreshMasterSection();
    EXPECT_EQ(master->getChannelCount(), 4);
    EXPECT_TRUE(inserts->isOutputConnected(3)) << "the master section is wired again";
}

TEST(OperatorGraph, EngineOutFeedsTheMasterInserts) {
    GraphSession session(GraphSession::Options {});
    auto* prototype = new ADummyMaster;
    AOperator* engineOut = session.graph->addOperator(prototype, nullptr);
    ASSERT_NE(engineOut, nullptr);
    AOperator* inserts = session.graph->findOperator(AOperatorContainer::masterInsertsName);
    ASSERT_EQ(inserts->getNumInputs(), 8) << "four outputs still make the eight master channels";
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(engineOut->isOutputConnected(i)) << i;
    EXPECT_EQ(engineOut->getOutputNode(0)->getDestination(), inserts->getInputNode(0));
    EXPECT_EQ(inserts->getInputNode(0)->getConnectionCount(), 3)
        << "beside the first virtual bus and the surround panner's left speaker";
    EXPECT_NE(session.graph->addOperator(prototype, nullptr), nullptr) << "one per call";
    session.graph->removeOperator(session.graph->findOperatorById(engineOut->getId() + 1));
    session.graph->removeOperator(engineOut);
    prototype->release();
}
