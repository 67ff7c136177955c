// The "Project Setup" dialog run modally on the headless window system with
// the user's presses scripted: the rates the device offers, the shortest
// length, OK storing and applying the setup, and Cancel changing nothing.

#include "project/PArrangeSetupDialog.h"

#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OfferingAudioDevice : public PAudioDevice {
public:
    OfferingAudioDevice() : PAudioDevice("Audio", 2) { }
    std::vector<int> getSampleRates() const override { return { 44100, 48000, 96000 }; }
};

class PArrangeSetupDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FDefaultPool::getGlobal()->clear();
        device = new OfferingAudioDevice;
        studio->addDevice(device, 0);
        device->release();
        document.reset(new PArrangement(nullptr));
    }
    void TearDown() override {
        document.reset();
        studio->removeDevice(device);
        WindowTest::TearDown();
    }
    static UTextButton* button(UWindow* window, const char* title) {
        for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view))
            if (view->isKindOf("UTextButton") && view->getTitle() == title) return static_cast<UTextButton*>(view);
        return nullptr;
    }
    // Runs the dialog; the step sets its controls and the button is pressed.
    void runDialog(const std::function<void(PArrangeSetupDialog*)>& step, const char* pressed) {
        FSharedHolder<PArrangeSetupDialog> dialog(new PArrangeSetupDialog(document.get()));
        EXPECT_EQ(dialog->getTitle(), "Project Setup");
        ModalScript script(controller, [&](UWindow* front) {
            auto* shown = static_cast<PArrangeSetupDialog*>(front);
            step(shown);
            button(shown, pressed)->getValueObject()->userSetValue(1);
        });
        dialog->run();
    }
    double seconds(const TTime& time) const { return time.getValueIn(TTimeDomain::secondsDomain); }

    FSharedHolder<PStudio> studio { new PStudio };
    FSharedHolder<MProject> list { new MProject };
    TGTransport transport;
    OfferingAudioDevice* device { nullptr };
    FSharedHolder<PArrangement> document;
};

TEST(PArrangeSetupDialogTexts, RatesAreWrittenWithAPointGroupingThousands) {
    const std::pair<int, const char*> cases[] = { { 44100, "44.100 Hz" },
                                                  { 192000, "192.000 Hz" },
                                                  { 8000, "8.000 Hz" } };
    for (const auto& [rate, text] : cases) EXPECT_EQ(PArrangeSetupDialog::rateText(rate), text) << rate;
}

TEST_F(PArrangeSetupDialogTest, OkStoresTheOfferedRateTheShortestLengthAndAppliesIt) {
    PArrangeSetup* setup = document->getSetup();
    setup->sampleRate = 88200.0f;
    setup->sampleSize = 16;
    document->clearModified();
    int shownRate = -2;
    runDialog(
        [&](PArrangeSetupDialog* dialog) {
            shownRate = dialog->getRateMenu()->getValue();
            dialog->getLengthValue()->setTime(TTime(TTimeDomain::secondsDomain, 15.0));
            dialog->getRecordMenu()->getValueObject()->userSetValue(1);
        },
        "OK");
    EXPECT_EQ(shownRate, 0) << "a rate the device does not offer shows its first";
    EXPECT_EQ(setup->sampleRate, 44100.0f);
    EXPECT_EQ(setup->sampleSize, 24);
    EXPECT_EQ(seconds(setup->length), 15.0);
    EXPECT_EQ(document->getRoot()->getLength(), 15.0) << "applied in full";
    EXPECT_EQ(device->getRecordBits(), 24);
    EXPECT_TRUE(document->hasUnsavedChanges());
    double storedRate = 0.0;
    EXPECT_TRUE(FDefaultPool::getGlobal()->readDouble(PArrangeSetup::defaultsSection, PArrangeSetup::sampleRateKey,
                                                      storedRate));
    EXPECT_EQ(storedRate, 44100.0) << "the next new project's defaults";
}

TEST_F(PArrangeSetupDialogTest, TheLengthNeverGoesBelowFifteenSeconds) {
    runDialog(
        [](PArrangeSetupDialog* dialog) { dialog->getLengthValue()->setTime(TTime(TTimeDomain::secondsDomain, 3.0)); },
        "OK");
    EXPECT_EQ(seconds(document->getSetup()->length), 15.0);
}

TEST_F(PArrangeSetupDialogTest, CancelAfterAnotherFrameRateChangesNothing) {
    PArrangeSetup* setup = document->getSetup();
    setup->frameType = 3;
    setup->start = TTime(TTimeDomain::secondsDomain, 4.0);
    document->clearModified();
    double startShown = 0.0;
    runDialog(
        [&](PArrangeSetupDialog* dialog) {
            dialog->getFrameMenu()->getValueObject()->userSetValue(0);
            startShown = seconds(dialog->getStartValue()->getTime());
        },
        "Cancel");
    EXPECT_EQ(startShown, 4.0) << "another frame rate keeps the time itself";
    EXPECT_EQ(setup->frameType, 3);
    EXPECT_EQ(seconds(setup->start), 4.0);
    EXPECT_FALSE(document->hasUnsavedChanges());
}

}  // namespace
