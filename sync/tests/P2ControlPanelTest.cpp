// The 9-pin master's control panel and setup page: track switches eight to a
// row that follow the track count, and settings that wait for "Apply".

#include "sync/P2ControlPanel.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "sync/P2Master.h"
#include "sync/P2MasterSetupView.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

extern const UResModule tarvexProgramResourcesForSync;

namespace {

UControl* taggedControl(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
        if (UControl* inner = taggedControl(sub, tag)) return inner;
    }
    return nullptr;
}

// The top-left corners of the track switches, in tag order, from the first switch's.
std::vector<UPoint> switchCorners(P2ControlPanel* panel) {
    std::vector<UPoint> corners;
    for (std::int32_t tag = P2ControlPanel::firstTrackTag; UControl* control = taggedControl(panel, tag); ++tag)
        corners.emplace_back(control->getFrame().left, control->getFrame().top);
    for (std::size_t i = corners.size(); i-- > 0;)
        corners[i] = UPoint(corners[i].x - corners[0].x, corners[i].y - corners[0].y);
    return corners;
}

class P2ControlPanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        studio = std::make_unique<PStudio>();
        master = new P2Master("9-Pin Panel");
        studio->addDevice(master, 0);
        master->release();
    }
    void TearDown() override {
        studio.reset();
        WindowTest::TearDown();
    }

    TGTransport transport;
    std::unique_ptr<PStudio> studio;
    P2Master* master { nullptr };
};

TEST_F(P2ControlPanelTest, TrackSwitchesLieEightToARowAndFollowTheTrackCount) {
    master->setTrackCount(12);
    auto* panel = static_cast<P2ControlPanel*>(master->openWindow(203));
    ASSERT_NE(panel, nullptr);
    const int step = P2ControlPanel::switchSize + P2ControlPanel::switchGap;
    std::vector<UPoint> corners = switchCorners(panel);
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_EQ(corners[0], UPoint(0, 0));
    EXPECT_EQ(corners[7], UPoint(7 * step, 0));
    EXPECT_EQ(corners[8], UPoint(0, step)) << "switch 9 starts the second row";
    EXPECT_EQ(corners[11], UPoint(3 * step, step));

    master->setTrackCount(24);
    pump();
    corners = switchCorners(panel);
    ASSERT_EQ(corners.size(), 24u) << "rebuilt when the tracks changed";
    EXPECT_EQ(corners[16], UPoint(0, 2 * step));
    EXPECT_EQ(corners[23], UPoint(7 * step, 2 * step));

    taggedControl(panel, P2ControlPanel::firstTrackTag + 2)->getValueObject()->userSetValue(1);
    EXPECT_TRUE(master->isTrackArmed(2));
    EXPECT_FALSE(master->isTrackArmed(1));
    panel->close();
}

// Every track switch draws the one bitmap of four 26 x 26 faces, and the status
// line shows the machine's status text as it changes.
TEST_F(P2ControlPanelTest, SwitchesShareTheFacesAndTheStatusLineFollowsTheMachine) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForSync);
    P2ControlPanel::releaseSwitchBitmap();
    ASSERT_TRUE(P2ControlPanel::loadSwitchBitmap());
    UResLoader::getDefault()->setModule(saved);
    UBitmap* faces = P2ControlPanel::getSwitchBitmap();
    ASSERT_NE(faces, nullptr) << "bitmap " << P2ControlPanel::switchBitmapId << " is in the resources";
    EXPECT_EQ(faces->getSize(), UPoint(26, 104));
    master->setTrackCount(10);
    auto* panel = static_cast<P2ControlPanel*>(master->openWindow(203));
    ASSERT_NE(panel, nullptr);
    for (int track = 0; track < 10; ++track) {
        auto* trackSwitch = dynamic_cast<UTextSwitch*>(taggedControl(panel, P2ControlPanel::firstTrackTag + track));
        ASSERT_NE(trackSwitch, nullptr) << track;
        EXPECT_EQ(trackSwitch->getBitmap(), faces) << track;
    }
    UTextDisplay* status = nullptr;
    for (UView* sub = panel->getFirstSubview(); sub && !status; sub = panel->getNextSubview(sub))
        status = dynamic_cast<UTextDisplay*>(sub);
    ASSERT_NE(status, nullptr);
    auto* text = dynamic_cast<UStringValue*>(master->getParameter(P2Master::statusParameter));
    ASSERT_NE(text, nullptr);
    for (const char* shown : { "BVW-75", "Offline" }) {
        text->setText(shown);
        CmText line;
        status->getValueObject()->toString(line);
        EXPECT_STREQ(line.getChars(), shown);
    }
    panel->close();
}

TEST_F(P2ControlPanelTest, TheSetupPageChangesNothingBeforeApply) {
    studio->writeIntSetting("9-Pin Panel", P2Master::audioTracksKey, 4);
    auto* page = static_cast<P2MasterSetupView*>(master->openWindow(101));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPendingTracks(), 4);
    taggedControl(page, P2MasterSetupView::tracksTag)->getValueObject()->userSetValue(12);
    taggedControl(page, P2MasterSetupView::sendSpeedTag)->getValueObject()->userSetValue(1);
    EXPECT_EQ(page->getPendingTracks(), 12);
    std::int32_t stored = 0;
    studio->readIntSetting("9-Pin Panel", P2Master::audioTracksKey, stored);
    EXPECT_EQ(stored, 4) << "not before Apply";
    FMessage apply("Apply");
    EXPECT_EQ(page->handleMessage(&apply), 1);
    studio->readIntSetting("9-Pin Panel", P2Master::audioTracksKey, stored);
    EXPECT_EQ(stored, 12);
    studio->readIntSetting("9-Pin Panel", P2Master::sendSpeedKey, stored);
    EXPECT_EQ(stored, 1);
    page->release();
}

}  // namespace
