// The mixer's ninth panel, "Routing": the device opens the operator graph's window through
// the maker the start-up hook gives it, one window at a time, and nothing without the maker.

#include "aoperator/AOperatorContainer.h"
#include "aoperator/views/AOperatorContainerView.h"
#include "aoperator/views/AOperatorWindow.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "mixerwindows/JQRoutingWindowOpener.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

class RoutingPanel : public WindowTest {
protected:
    void TearDown() override {
        if (window) window->close();
        pump();
        mixer->release();
        WindowTest::TearDown();
    }

    testsupport::EngineSession session;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    UWindow* window { nullptr };
};

}  // namespace

TEST_F(RoutingPanel, TheNinthPanelOpensTheGraphsWindow) {
    ASSERT_EQ(std::size(ZSPMixerDevice::panels), 9u);
    EXPECT_STREQ(ZSPMixerDevice::panels[8].name, "Routing");
    EXPECT_EQ(ZSPMixerDevice::panels[8].window, ZSPMixerDevice::routingWindow);
    AOperatorContainer* graph = AOperatorContainer::instance();
    FSharedHolder<AOperatorContainer> own(graph ? nullptr : new AOperatorContainer);
    JQRoutingWindowOpener::shutDown();
    EXPECT_EQ(mixer->openPanel(8), nullptr) << "no maker";
    JQRoutingWindowOpener::startUp();
    auto* routing = dynamic_cast<AOperatorWindow*>(mixer->openPanel(8));
    ASSERT_NE(routing, nullptr);
    window = routing;
    pump();
    EXPECT_EQ(routing->getCanvas()->getContainer(), AOperatorContainer::instance());
    EXPECT_EQ(mixer->openWindow(ZSPMixerDevice::routingWindow), routing) << "the open window comes back";
}
