// The multi-channel setup on a real screen: the SDL backend on an Xvfb server of the
// suite's own. A screenshot (ImageMagick's import) shows each speaker's square where the
// view's geometry puts it; xdotool drags the centre speaker round to the right and, with
// Ctrl held, pulls the left surround speaker in; OK gives the mixer what the screen showed.
// A radius typed into the list's field goes the same way once Return has closed the field.

#include "ButtonTitled.h"

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/application/UTimer.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "zspmixer/SpeakerArrangementView.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMultiChannelSetup.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerListDef.h"
#include "zspmixer/ZSPSpeakerPresets.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <cmath>
#include <functional>
#include <string>
#include <thread>

using testsupport::runCommand;

namespace {

constexpr int centreSpeaker { 4 };
constexpr int leftSurround { 2 };

std::string screenText(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

UPoint onScreen(const UView* view, const UPoint& point) {
    UPoint screen = point;
    view->localToScreen(screen);
    return screen;
}

UPoint speakerOnScreen(const SpeakerArrangementView* view, const ZSPSpeakerArrangement& arrangement, int speaker) {
    UPoint place;
    view->getSpeakerPoint(*arrangement.getSpeaker(speaker), place);
    return onScreen(view, place);
}

// After the dialog has gone: the view's geometry from where its origin was on the screen.
UPoint speakerOnScreen(const SpeakerArrangementView* view, const ZSPSpeakerArrangement& arrangement, int speaker,
                       const UPoint& origin) {
    UPoint place;
    view->getSpeakerPoint(*arrangement.getSpeaker(speaker), place);
    return UPoint(origin.x + place.x, origin.y + place.y);
}

// The colour of a screenshot's pixel as six hex digits.
std::string pixelOf(const char* shot, const UPoint& point) {
    const std::string hex = runCommand("convert " + std::string(shot) + " -format '%[hex:p{" + std::to_string(point.x) +
                                       "," + std::to_string(point.y) + "}]' info: 2>/dev/null");
    return hex.substr(0, 6);
}

// Once the dialog is in front, plays what the test builds for it with xdotool beside the
// modal loop.
class ScreenScript : public CmObject {
public:
    using Commands = std::function<std::string(ZSPMultiChannelSetup* dialog)>;

    ScreenScript(UController* controller, Commands commandsFor)
        : controller(controller), commandsFor(std::move(commandsFor)) {
        timer = controller->createTimer(this, 0, 50);
    }
    ~ScreenScript() override {
        controller->destroyTimer(timer);
        if (moves.joinable()) moves.join();
    }
    int handleMessage(FMessage*) override {
        auto* dialog = dynamic_cast<ZSPMultiChannelSetup*>(UDesktop::get()->getModalPlane()->getFrontWindow());
        if (!dialog) return 1;
        // Moves that missed would leave the test waiting in the dialog's loop.
        if (started && ++ticksSinceStart == giveUpTicks) dialog->close();
        if (started) return 1;
        started = true;
        const std::string commands = commandsFor(dialog);
        moves = std::thread([commands] { runCommand(commands + " 2>&1"); });
        return 1;
    }

private:
    UController* controller { nullptr };
    Commands commandsFor;
    UTimer* timer { nullptr };
    std::thread moves;
    bool started { false };
    int ticksSinceStart { 0 };
    static constexpr int giveUpTicks { 400 };
};

std::string clickOk(ZSPMultiChannelSetup* dialog) {
    return "xdotool mousemove " + screenText(onScreen(buttonTitled(dialog, "OK"), UPoint(10, 8))) +
           " sleep 0.3 click 1";
}

// A screenshot, the two drags, a second screenshot and OK; what the screen showed first.
struct DragPlay {
    UPoint centreBefore;
    UPoint surroundBefore;
    UPoint viewOrigin;

    std::string operator()(ZSPMultiChannelSetup* dialog) {
        const SpeakerArrangementView* view = dialog->getSpeakerView();
        const ZSPSpeakerArrangement& speakers = *dialog->getArrangement();
        const UPoint centre = view->getCentre();
        const double plot = view->getPlotRadius();
        viewOrigin = onScreen(view, UPoint(0, 0));
        centreBefore = speakerOnScreen(view, speakers, centreSpeaker);
        surroundBefore = speakerOnScreen(view, speakers, leftSurround);
        // Half the plotting radius out along the left surround speaker's direction.
        const double angle = speakers.getSpeaker(leftSurround)->getAzimuth(true);
        const UPoint halfway(centre.x + static_cast<int>(std::lround(std::cos(angle) * plot / 2)),
                             centre.y - static_cast<int>(std::lround(std::sin(angle) * plot / 2)));
        return "sleep 0.5; import -window root speakers.png; xdotool mousemove " + screenText(centreBefore) +
               " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
               screenText(onScreen(view, UPoint(centre.x + 40, centre.y))) +
               " sleep 0.3 mouseup 1 sleep 0.2 keydown ctrl sleep 0.2 mousemove " + screenText(surroundBefore) +
               " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + screenText(onScreen(view, halfway)) +
               " sleep 0.3 mouseup 1 sleep 0.2 keyup ctrl sleep 0.5; import -window root speakers-moved.png; " +
               clickOk(dialog);
    }
};

class MultiChannelSetupScreenPeer : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        ZSPMixerDevice::startUp();
        ZSPSpeakerPresets::startUp();
    }
    void TearDown() override {
        ZSPMixerDevice::shutDown();
        SdlScreenFixture::TearDown();
    }

    PStudio studio;
};

constexpr const char* bluePixelText { "0000FF" };

TEST_F(MultiChannelSetupScreenPeer, TheSpeakersStandWhereTheViewSaysAndTheDragsMoveThem) {
    const PPreset* preset = ZSPSpeakerPresets::getPresets().findPreset("5.1 Surround");
    ASSERT_NE(preset, nullptr);
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    dialog->getArrangement()->assign(*static_cast<const ZSPSpeakerArrangement*>(preset->getData()));
    dialog->getArrangement()->changed(1);
    DragPlay play;
    {
        ScreenScript script(controller, std::ref(play));
        dialog->run();
    }
    const UPoint centreBefore = play.centreBefore;
    const UPoint surroundBefore = play.surroundBefore;
    const UPoint origin = play.viewOrigin;
    ASSERT_TRUE(dialog->isAccepted()) << "OK was pressed on the screen";
    const ZSPSpeakerArrangement& handed = mixer->getMasterOutputs().getSpeakerArrangement();
    ASSERT_EQ(handed.getSpeakerCount(), 6);
    EXPECT_NEAR(handed.getSpeaker(centreSpeaker)->getAzimuth(false), 0.0f, 1.0f) << "turned to the right";
    EXPECT_FLOAT_EQ(handed.getSpeaker(centreSpeaker)->getRadius(), 1.0f);
    EXPECT_NEAR(handed.getSpeaker(leftSurround)->getRadius(), 0.5f, 0.03f) << "pulled in with Ctrl";
    EXPECT_NEAR(handed.getSpeaker(leftSurround)->getAzimuth(false), 200.0f, 2.0f);

    EXPECT_EQ(pixelOf("speakers.png", centreBefore), bluePixelText) << "the centre speaker's square";
    EXPECT_EQ(pixelOf("speakers.png", surroundBefore), bluePixelText) << "the left surround speaker's square";
    const SpeakerArrangementView* view = dialog->getSpeakerView();
    EXPECT_NE(pixelOf("speakers-moved.png", centreBefore), bluePixelText) << "gone from the front";
    EXPECT_EQ(pixelOf("speakers-moved.png", speakerOnScreen(view, handed, centreSpeaker, origin)), bluePixelText);
    EXPECT_EQ(pixelOf("speakers-moved.png", speakerOnScreen(view, handed, leftSurround, origin)), bluePixelText);
}

TEST_F(MultiChannelSetupScreenPeer, ARadiusTypedIntoTheListIsClampedAndOkGivesItToTheMixer) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    {
        ScreenScript script(controller, [](ZSPMultiChannelSetup* setup) {
            URect cell;
            setup->getSpeakerList()->getCellRect(ZSPSpeakerListDef::radiusColumn, 1, cell);
            const UPoint inCell(cell.left + 10, (cell.top + cell.bottom) / 2);
            return "sleep 0.5; xdotool mousemove " +
                   screenText(onScreen(setup->getSpeakerList()->getCellArea(), inCell)) +
                   " sleep 0.3 click 1 sleep 0.5 key ctrl+a sleep 0.2 type '2,5'; xdotool sleep 0.2 key Return "
                   "sleep 0.5; " +
                   clickOk(setup);
        });
        dialog->run();
    }
    EXPECT_TRUE(dialog->isAccepted()) << "OK after the field had closed";
    const ZSPSpeakerArrangement& handed = mixer->getMasterOutputs().getSpeakerArrangement();
    ASSERT_EQ(handed.getSpeakerCount(), 2);
    EXPECT_FLOAT_EQ(handed.getSpeaker(1)->getRadius(), 1.4142135f);
    EXPECT_FLOAT_EQ(handed.getSpeaker(0)->getRadius(), 1.0f) << "the other row untouched";
}

}  // namespace
