#include "zspinterfaces/AHostGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using testsupport::EngineSession;

namespace {

// The step-mode engine with the program's host busses and the graph built on them.
struct GraphOnHostBusses : ::testing::Test {
    static EngineSession::Options driver() {
        EngineSession::Options options;
        options.inputPorts = 2;
        options.outputPorts = 4;
        options.channels = 4;
        options.input = [](int, std::int64_t) { return 1.0f; };
        return options;
    }
    GraphOnHostBusses() {
        createHostBusses();
        AGraphEnvironment::install(&environment);
        buildOperatorGraph();
    }
    ~GraphOnHostBusses() override {
        destroyOperatorGraph();
        AGraphEnvironment::install(nullptr);
        deleteHostBusses();
    }
    AHostBusses& busses() const { return *AHostBusses::global(); }
    // The output target the mixer offers under this name, or -1.
    int targetNamed(const std::string& wanted) const {
        for (int t = busses().countActiveOutputs(); t < busses().countOutputTargets(); ++t) {
            std::string name;
            if (busses().getOutputTargetName(t, name, true) && name == wanted) return t;
        }
        return -1;
    }
    float heard(int port) { return session.render(2, port).back(); }

    EngineSession session { driver() };
    AHostGraphEnvironment environment;
};

TEST_F(GraphOnHostBusses, TheVirtualBussesAreOfferedAsOutputsUntilTheGraphGoes) {
    std::set<std::string> names;
    for (const AHostBusEntry& entry : busses().getBusList()) {
        EXPECT_EQ(entry.kind, AHostBusEntry::kindVirtual);
        EXPECT_GT(entry.firstExternal, 0) << "the engine mixes into the bus";
        names.insert(entry.name);
    }
    EXPECT_EQ(busses().getBusList().size(), 16u) << "two entries a bus";
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(names.count("Virtual 1"), 1u);
    EXPECT_EQ(names.count("Virtual 8"), 1u);
    EXPECT_GE(targetNamed("Virtual 2"), busses().countActiveOutputs());
    destroyOperatorGraph();
    EXPECT_TRUE(busses().getBusList().empty());
}

TEST_F(GraphOnHostBusses, AChannelRoutedToAVirtualBusIsHeardOnItsMasterChannel) {
    ASSERT_EQ(busses().countActiveOutputs(), 2);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    const float direct = heard(0) + heard(1);
    ASSERT_GT(direct, 0.0f);
    const int target = targetNamed("Virtual 2");
    ASSERT_GE(target, 0);
    ASSERT_TRUE(busses().setChannelOutput(0, target));
    EXPECT_NEAR(heard(0), 0.0f, 1e-6) << "the channel left the first pair";
    EXPECT_NEAR(heard(1), direct, 1e-5) << "both sides folded into master channel 1";
    ASSERT_TRUE(busses().setChannelOutput(0, 0));
    EXPECT_NEAR(heard(0) + heard(1), direct, 1e-5);
}

}  // namespace
