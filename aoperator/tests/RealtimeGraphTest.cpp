// The graph runs inside the engine's block: the engine thread allocates nothing there,
// with every operator kind in the order, and takes no lock when it works alone.

#include "aoperator/ADelayOp.h"
#include "aoperator/AGainOp.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/tests/GraphFixture.h"
#include "zspdll/VE.h"
#include "zspdll/tests/RealtimeProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using graphtest::GraphSession;
namespace probe = zsp::test::RealtimeProbe;

namespace {

float slowWave(int port, std::int64_t frame) {
    return port == 0 ? static_cast<float>(std::sin(frame * 0.01)) : 0.0f;
}

}  // namespace

TEST(RealtimeGraph, ABlockAllocatesNothing) {
    if (!probe::available()) GTEST_SKIP() << "no probe under this sanitizer";
    for (int processors : { 1, 4 }) {
        SCOPED_TRACE(processors);
        GraphSession::Options options;
        options.processors = processors;
        options.multiprocessing = true;
        options.input = slowWave;
        GraphSession session(options);
        AOperatorContainer* graph = session.graph;
        ASSERT_EQ(VE_monitor(1, 0), 1);
        VE_setParam(0, VE_ParamSendLevel, 25856, 0, 0);
        VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
        graph->setSendEffect(0, graphtest::halfEffect(), graphtest::halfName);
        graph->enableSend(0, true);
        auto* delay = new ADelayOp(2);
        delay->createPorts();
        delay->setDelay(300);
        AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
        graph->addOperator(delay, inserts);
        delay->setProcessing(true);
        AOperator* effect = graph->getSendEffect(0);
        for (int i = 0; i < 2; ++i) {
            graph->connect(effect, i, delay, i);
            graph->connect(delay, i, inserts, i);
        }
        graph->rebuildOrder();
        session.render(2);
        probe::reset();
        session.render(16);
        EXPECT_EQ(probe::allocations(), 0);
        if (processors == 1) {
            EXPECT_EQ(probe::locks(), 0);
        }
        graph->removeOperator(delay);
        delay->release();
    }
}
