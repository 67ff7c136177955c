// A channel strip's Output menu offers the program's surround panner, which the graph lists
// when it is built: chosen there by the keys a user presses, the channel plays through its
// own panner into five of the engine's outputs with the gains of the panner's position,
// and a stored channel read back into a new channel takes its panner and position again.

#include "testsupport/gui/WindowFixture.h"

#include "aoperator/AOpSurround.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPChannelBusMenuControl.h"
#include "platform/win/Keys.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

using testsupport::EngineSession;

namespace {

constexpr int speakers { AOpSurround::outputCount };
constexpr float inputLevel { 0.25f };
// Blocks rendered before a level is read: the engine's gains settle within a block or two.
constexpr int settlingBlocks { 6 };

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

class SurroundOutputTest : public WindowTest {
protected:
    static EngineSession::Options sixOutputs() {
        EngineSession::Options options;
        options.inputPorts = 2;
        options.outputPorts = 6;
        options.input = [](int, std::int64_t) { return inputLevel; };
        return options;
    }
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        ASSERT_TRUE(ZSPMixerDevice::startUp());
        mixer = ZSPMixerDevice::global();
        AMixerHostLink::startUp();
        // As the deck does when it opens the engine: the bus table, then the graph on it.
        ZSPHostLink::current().engineOpened();
        buildOperatorGraph();
        channel = mixer->createChannel(0, false, false);
        channel->refreshParameters();
        window = openWindow(URect(40, 40, 40 + JQChannelStrip::width + 20, 40 + JQChannelStrip::height + 20));
        strip = new JQChannelStrip(channel);
        window->addSubview(strip);
        pump();
        started = true;
    }
    void TearDown() override {
        if (started) {
            strip->setChannel(nullptr);
            window->close();
            pump();
            destroyOperatorGraph();
            ZSPHostLink::current().engineClosing();
            AMixerHostLink::shutDown();
            ZSPMixerDevice::shutDown();
        }
        JQMixerBitmaps::releaseAll();
        AOpSurroundView::releaseBitmaps();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    ZSPChannelBusMenuControl* outputMenu() const {
        UValue* output = channel->getParameter(ZSPChannel::outputId);
        const CmLinkedList* list = strip->getSubviews();
        for (int i = 0; i < list->getCount(); ++i) {
            auto* control = dynamic_cast<ZSPChannelBusMenuControl*>(list->at(i));
            if (control != nullptr && control->getValueObject() == output) return control;
        }
        return nullptr;
    }
    // Pops the Output menu up and presses Down to the item of that text, then Return.
    bool chooseOutput(const std::string& text) {
        ZSPChannelBusMenuControl* control = outputMenu();
        if (control == nullptr) return false;
        auto* model = new UMenu("");
        static_cast<ZSPBusValue*>(control->getValueObject())->fillMenu(model);
        int downs = 0;
        bool found = false;
        for (int i = 0; i < model->getItemCount() && !found; ++i) {
            const UMenuItem* item = model->getItemAt(i);
            if (item->isSeparator()) continue;
            ++downs;
            found = text == item->getText().getChars();
        }
        model->release();
        if (!found) return false;
        std::int64_t delay = 20 * ms;
        for (int n = 0; n <= downs; ++n, delay += 20 * ms) {
            const int key = n < downs ? win::VK_DOWN : win::VK_RETURN;
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + ms);
        }
        control->mouseDown(UPoint(5, 5));
        pump();
        return true;
    }
    AOpSurround* panner() const { return dynamic_cast<AOpSurround*>(AOpXYZ::instance().instanceOf(channel)); }
    // What each of the five speakers' outputs carries once the gains settled.
    std::array<float, speakers> heard() {
        std::array<float, speakers> levels {};
        for (int o = 0; o < speakers; ++o) levels[o] = std::fabs(session.render(settlingBlocks, o).back());
        return levels;
    }
    // The pans as a user sets them: x from left to right, y from front to rear.
    void placeAt(float x, float y) {
        auto* pan = channel->getParameter(ZSPChannel::panId);
        auto* frontRear = channel->getParameter(ZSPChannel::panFrontRearId);
        pan->userSetValue(static_cast<int>(std::lround(x * pan->getMax())));
        frontRear->userSetValue(static_cast<int>(std::lround(y * frontRear->getMax())));
        pump();
    }

    EngineSession session { sixOutputs() };
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* channel { nullptr };
    TestWindow* window { nullptr };
    JQChannelStrip* strip { nullptr };
    const UResModule* savedModule { nullptr };
    bool started { false };
};

}  // namespace

TEST_F(SurroundOutputTest, TheSurroundPannerChosenAsOutputPlaysOnFiveSpeakersWithItsPositionsGains) {
    ASSERT_EQ(AOpXYZ::instance().getListedCount(), 1) << "the graph lists its surround panner";
    CmText listed;
    ASSERT_TRUE(AOpXYZ::instance().getRegisteredName(0, listed));
    EXPECT_STREQ(listed.getChars(), surroundPannerName);
    ASSERT_TRUE(chooseOutput(surroundPannerName)) << "the Output menu offers it";
    ASSERT_NE(panner(), nullptr) << "the channel has its own panner";
    bool pad = false;
    const CmLinkedList* views = strip->getSubviews();
    for (int i = 0; i < views->getCount(); ++i) pad = pad || dynamic_cast<AOpSurroundView*>(views->at(i)) != nullptr;
    EXPECT_TRUE(pad) << "the strip shows the panner's pad in place of the pan";
    ASSERT_EQ(VE_monitor(1, 0), 1);

    // Full left front: all of the channel on the left speaker; its level is the reference.
    placeAt(0.0f, 0.0f);
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterX), 0.0f, 1e-4);
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterY), 0.0f, 1e-4);
    const std::array<float, speakers> corner = heard();
    const float source = corner[AOpSurround::left];
    ASSERT_GT(source, 0.0f);
    for (int o = 1; o < speakers; ++o) EXPECT_NEAR(corner[o], 0.0f, 1e-6) << "speaker " << o;

    struct Place {
        float x;
        float y;
    };
    double largest = 0.0;
    for (const Place place : { Place { 0.25f, 0.6f }, Place { 0.9f, 0.3f }, Place { 0.5f, 1.0f } }) {
        placeAt(place.x, place.y);
        const double x = panner()->getEffectParameter(AOpSurround::parameterX);
        const double y = panner()->getEffectParameter(AOpSurround::parameterY);
        EXPECT_NEAR(x, place.x, 1e-3);
        EXPECT_NEAR(y, place.y, 1e-3);
        const double expected[speakers] { (1 - x) * (1 - y), x * (1 - y), (1 - std::fabs(2 * x - 1)) * (1 - y),
                                          (1 - x) * y, x * y };
        const std::array<float, speakers> levels = heard();
        for (int o = 0; o < speakers; ++o) {
            if (expected[o] < 1e-3) {
                EXPECT_NEAR(levels[o], 0.0f, 1e-4) << "speaker " << o << " at " << place.x << ", " << place.y;
                continue;
            }
            const double deviation = decibels(levels[o] / (source * expected[o]));
            largest = std::max(largest, std::fabs(deviation));
            EXPECT_NEAR(deviation, 0.0, 0.1) << "speaker " << o << " at " << place.x << ", " << place.y;
        }
    }
    RecordProperty("largest_deviation_db", std::to_string(largest));
}

TEST_F(SurroundOutputTest, AStoredChannelReadBackTakesItsPannerAndPositionAgain) {
    ASSERT_TRUE(chooseOutput(surroundPannerName));
    placeAt(0.75f, 0.4f);
    // The third parameter reaches the panner only by automation.
    channel->scheduleParameter(-1.0, ZSPChannel::pannerFirstId, 0.3f);
    ASSERT_NEAR(panner()->getEffectParameter(AOpSurround::parameterZ), 0.3f, 1e-6);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    const std::array<float, speakers> before = heard();

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(channel->writeTo(&archive));
    }
    strip->setChannel(nullptr);
    ASSERT_TRUE(mixer->removeChannel(channel));
    EXPECT_EQ(AOpXYZ::instance().instanceOf(channel), nullptr) << "the channel's panner went with it";
    EXPECT_NEAR(heard()[AOpSurround::right], 0.0f, 1e-6);

    channel = mixer->createChannel(0, false, false);
    channel->refreshParameters();
    stream->rewind();
    {
        FStreamArchive archive(stream.get(), false);
        ASSERT_TRUE(channel->readFrom(&archive));
    }
    channel->sendAllToEngine();
    strip->setChannel(channel);
    pump();
    ASSERT_NE(panner(), nullptr) << "the output read back is the panner";
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterX), 0.75f, 1e-3);
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterY), 0.4f, 1e-3);
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterZ), 0.3f, 1e-6) << "kept in the panner's state";
    ASSERT_EQ(VE_monitor(1, 0), 1);
    const std::array<float, speakers> after = heard();
    for (int o = 0; o < speakers; ++o) EXPECT_NEAR(after[o], before[o], 1e-5) << "speaker " << o;
}

TEST_F(SurroundOutputTest, PanAutomationMovesThePanner) {
    ASSERT_TRUE(chooseOutput(surroundPannerName));
    channel->scheduleParameter(-1.0, ZSPChannel::panId, 0.2f);
    channel->scheduleParameter(-1.0, ZSPChannel::panFrontRearId, 0.7f);
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterX), 0.2f, 1e-6);
    EXPECT_NEAR(panner()->getEffectParameter(AOpSurround::parameterY), 0.7f, 1e-6);
    const AOpSurround::Gains gains = panner()->getGains();
    EXPECT_NEAR(gains.speaker[AOpSurround::leftSurround], 0.8f * 0.7f, 1e-6);
    EXPECT_EQ(channel->getNumParameters(), 46 + 1) << "the panner's third parameter is the channel's first panner id";
    EXPECT_EQ(channel->getParameterId(46), ZSPChannel::pannerFirstId);
}
