// The mixdown exported as an MP3 file as a person does it, in real windows on an Xvfb
// server of the suite's own: xdotool picks "MPEG Layer 3 File" from the file dialog's
// types, then 128 kbit/s stereo from the MP3 panel's format popup, types the name and
// confirms with Return. ffprobe and mpg123 read the file back.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "audiocodec/MP3FhEngine.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/tests/ScreenPeerPoints.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFileDialog.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UWindowPlane.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/PAudioExportView.h"
#include "zspinterfaces/tests/AudioExportTestSignals.h"
#include "zspinterfaces/tests/ExportDialogPerson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

constexpr const char* chosenFormat { "128 kBit/s; 48.000 kHz; Stereo" };
// The suite's server's screen, which the 28 formats' list does not fit below its popup.
constexpr int screenHeight { 768 };

// The program's dialogs, as the defaults of the host give them; the test only watches.
class Mp3ScreenHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 1.0; }
    double rightLocator() const override { return 4.0; }
    double projectSampleRate() const override { return projectRate; }
    double engineSampleRate() const override { return projectRate; }
    int masterChannelCount() const override { return 2; }
    void alert(const std::string& text) override { alerts.push_back(text); }
    FNPath* choosePath(const char* title, CmContainer* types, int typeIndex, FNPath* proposed,
                       UView* accessory) override {
        view = dynamic_cast<PAudioExportView*>(accessory);
        return PAudioExportHost::choosePath(title, types, typeIndex, proposed, accessory);
    }

    PAudioExportView* view { nullptr };
    std::vector<std::string> alerts;
};

// Picks the MP3 type, then the format, then types the name.
class Mp3Person : public ExportDialogPerson {
public:
    Mp3Person(UController* controller, Mp3ScreenHost& host) : ExportDialogPerson(controller, host.view) { }

protected:
    void act(UFileDialogWindow* dialog, PAudioExportView* view) override {
        PAudioExport* exporter = view->getExport();
        CoderEngine* engine = exporter != nullptr ? exporter->getCurrentEngine() : nullptr;
        if (engine == nullptr) return;
        auto* mp3 = dynamic_cast<MP3FhEngine*>(engine);
        if (mp3 == nullptr) {
            play(testsupport::popupChoiceSteps(dialog->getTypeMenu(), mp3Entry(*exporter), screenHeight));
            return;
        }
        auto* formats = static_cast<UOptionMenu*>(testsupport::controlTagged(view, MP3FhEngine::formatTag));
        if (formats == nullptr) return;
        const int wanted = itemOf(formats, chosenFormat);
        if (wanted < 0) return;
        if (mp3->getFormatIndex() != wanted) {
            play(testsupport::popupChoiceSteps(formats, wanted, screenHeight));
            return;
        }
        if (!confirmed) {
            confirmed = true;
            play("mousemove " + testsupport::xdotoolPoint(testsupport::screenCentreOf(dialog->getNameField())) +
                 " sleep 0.3 click 1 sleep 0.3 type --delay 60 Mix128; xdotool key Return");
        }
    }

private:
    static int mp3Entry(PAudioExport& exporter) {
        for (int i = 0; i < exporter.getEngineCount(); ++i)
            if (exporter.getEngineInfo(i)->getEngine()->isClass("MP3FhEngine")) return i;
        return 0;
    }
    static int itemOf(UOptionMenu* popup, const char* text) {
        UMenu* menu = popup->getMenu();
        for (int i = 0; menu != nullptr && i < menu->getItemCount(); ++i)
            if (std::string(menu->getItemAt(i)->getText().getChars()) == text) return i;
        return -1;
    }
};

class MP3ExportScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        FDefaultPool::getGlobal()->clear();
        FDefaultPool::getGlobal()->setObject(PAudioExport::defaultsSection, PAudioExport::exportPathKey,
                                             new FNPath(folder.file("Mix128.wav").c_str(), FNPath::fileKind));
        signal.start(environment);
        UFileSelector::setDialog(&fileDialog);
        PAudioExportHost::install(&host);
    }
    void TearDown() override {
        PAudioExportHost::install(nullptr);
        UFileSelector::setDialog(nullptr);
        signal.stop();
        FDefaultPool::getGlobal()->clear();
        SdlScreenFixture::TearDown();
    }

    testsupport::TemporaryFolder folder;
    testsupport::EngineSession session { exportEngineOptions(2) };
    TwoOutputs environment;
    ExportSignalGraph signal { 5 };
    UFileDialog fileDialog;
    Mp3ScreenHost host;
};

TEST_F(MP3ExportScreenPeerTest, APersonChoosesMpegLayer3AndItsFormatAndExports) {
    Mp3Person person(controller, host);
    PAudioExport::exportAudioMixdown();
    ASSERT_FALSE(person.gaveUp) << "the dialog never showed the MP3 panel with the format";
    EXPECT_TRUE(person.confirmed);
    EXPECT_TRUE(host.alerts.empty()) << (host.alerts.empty() ? "" : host.alerts.front());
    const std::string file = folder.file("Mix128.mp3");
    EXPECT_THAT(runCommand("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,"
                           "bit_rate -of csv=p=0 '" +
                           file + "' 2>&1"),
                testing::StartsWith("mp3,48000,2,128000"));
    const std::string decoded = folder.file("decoded.wav");
    runCommand("mpg123 -q -w '" + decoded + "' '" + file + "' 2>&1");
    EXPECT_EQ(runCommand("soxi -s '" + decoded + "' 2>&1"), std::to_string(3 * projectRate) + "\n")
        << "exactly the three seconds between the locators";
}

}  // namespace
