// The mixdown export as a person runs it, in real windows on an Xvfb server of the suite's
// own: the program's file dialog shows the engines' file types and the chosen engine's
// panel; xdotool picks "Wave File", "24 Bit" and "Stereo Interleaved" from their popups,
// types the name and confirms with Return.
// The render shows its progress dialog and the file is read back with soxi and python3.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FSharedHolder.h"
#include "exportengines/WaveEngine.h"
#include "gui/application/UController.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/menus/UMenu.h"
#include "gui/tests/ScreenPeerPoints.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFileDialog.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UProgressDialog.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/MenuLayout.h"
#include "program/PComponentRegistry.h"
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

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>

using testsupport::controlTagged;
using testsupport::runCommand;
using testsupport::screenCentreOf;
using testsupport::xdotoolPoint;

namespace {

// The suite's server's screen.
constexpr int screenHeight { 768 };

// The program's dialogs, as the defaults of the host give them; the test only watches.
class ScreenHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 1.0; }
    double rightLocator() const override { return 4.0; }
    double projectSampleRate() const override { return projectRate; }
    double engineSampleRate() const override { return projectRate; }
    void alert(const std::string& text) override { alerts.push_back(text); }
    FNPath* choosePath(const char* title, CmContainer* types, int typeIndex, FNPath* proposed,
                       UView* accessory) override {
        view = dynamic_cast<PAudioExportView*>(accessory);
        return PAudioExportHost::choosePath(title, types, typeIndex, proposed, accessory);
    }
    void beginProgress(const std::string& title, const std::string& message, std::int64_t minimum,
                       std::int64_t maximum) override {
        PAudioExportHost::beginProgress(title, message, minimum, maximum);
        progressShown = getProgressDialog() != nullptr && getProgressDialog()->isVisible();
        progressTitle = title;
    }

    PAudioExportView* view { nullptr };
    std::vector<std::string> alerts;
    bool progressShown { false };
    std::string progressTitle;
};

// The engines of the "Wave File" type: the plain one, and the coded one on its PCM entry.
bool isPlainWave(const CoderEngine* engine) {
    return engine->isClass("WaveEngine") || engine->isClass("ACMEngine");
}

// Picks "Wave File", 24 bits and stereo interleaved, then types the name.
class Person : public ExportDialogPerson {
public:
    Person(UController* controller, ScreenHost& host) : ExportDialogPerson(controller, host.view), host(host) { }

    std::string screenshot;

protected:
    void act(UFileDialogWindow* dialog, PAudioExportView*) override {
        CoderEngine* engine = currentEngine();
        if (engine == nullptr) return;
        if (!isPlainWave(engine)) {
            // The type entry "Wave File": the entries follow the export's engines.
            choose(dialog->getTypeMenu(), waveEntry());
            return;
        }
        if (engine->getSampleSize() != 3) {
            choose(static_cast<UOptionMenu*>(controlTagged(host.view, CommonEngine::resolutionTag)), 2);
            return;
        }
        if (engine->getChannelCount() != 2 || engine->isSplit()) {
            choose(static_cast<UOptionMenu*>(controlTagged(host.view, CommonEngine::channelsTag)), 2);
            return;
        }
        if (!confirmed) {
            confirmed = true;
            screenshot = runCommand("import -window root export-dialog.png 2>&1; identify -format '%wx%h' "
                                    "export-dialog.png 2>/dev/null");
            play("mousemove " + xdotoolPoint(screenCentreOf(dialog->getNameField())) +
                 " sleep 0.3 click 1 sleep 0.3 type --delay 60 "
                 "Mix24; xdotool key Return");
        }
    }

private:
    CoderEngine* currentEngine() const;
    int waveEntry() const;
    void choose(UOptionMenu* popup, int item) { play(testsupport::popupChoiceSteps(popup, item, screenHeight)); }

    ScreenHost& host;
};

CoderEngine* Person::currentEngine() const {
    return host.view->getExport() != nullptr ? host.view->getExport()->getCurrentEngine() : nullptr;
}

int Person::waveEntry() const {
    PAudioExport* exporter = host.view->getExport();
    for (int i = 0; exporter != nullptr && i < exporter->getEngineCount(); ++i)
        if (isPlainWave(exporter->getEngineInfo(i)->getEngine())) return i;
    return 0;
}

CmObject* createWaveEngine(CmObject*) {
    return new WaveEngine;
}

class AudioExportScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        FDefaultPool::getGlobal()->clear();
        // The plain WAVE engine is offered beside the Broadcast Wave one, as a program with
        // a PCM codec engine would.
        PComponentRegistry* registry = PComponentRegistry::get();
        ASSERT_NE(registry, nullptr);
        bool registered = false;
        for (int i = 0; i < registry->getCount(PComponentRegistry::exportEngines); ++i)
            registered |= registry->getName(PComponentRegistry::exportEngines, i) == "WaveEngine";
        if (!registered)
            registry->registerComponent(PComponentRegistry::exportEngines, "WaveEngine", 0x7fffffff, &createWaveEngine);
        FDefaultPool::getGlobal()->setObject(PAudioExport::defaultsSection, PAudioExport::exportPathKey,
                                             new FNPath(folder.file("Mix24.wav").c_str(), FNPath::fileKind));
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
    ScreenHost host;
};

TEST_F(AudioExportScreenPeerTest, APersonExportsTheLocatorRangeAsA24BitWaveFile) {
    Person person(controller, host);
    PAudioExport::exportAudioMixdown();
    ASSERT_FALSE(person.gaveUp) << "the dialog never showed the choices";
    EXPECT_TRUE(person.confirmed) << "the dialog showed the Wave panel with 24 bits before Return";
    EXPECT_EQ(person.screenshot, "1024x768");
    EXPECT_TRUE(host.alerts.empty()) << (host.alerts.empty() ? "" : host.alerts.front());
    EXPECT_TRUE(host.progressShown) << "three seconds are more than 100000 frames";
    EXPECT_EQ(host.progressTitle, "Export Audio: Mix24.wav");
    const std::string file = folder.file("Mix24.wav");
    EXPECT_EQ(runCommand("soxi -b '" + file + "'"), "24\n");
    EXPECT_EQ(runCommand("soxi -c '" + file + "'"), "2\n");
    EXPECT_EQ(runCommand("soxi -r '" + file + "'"), std::to_string(projectRate) + "\n")
        << "the project's rate, at which the dialog starts";
    EXPECT_EQ(runCommand("soxi -s '" + file + "'"), std::to_string(3 * projectRate) + "\n")
        << "exactly the three seconds between the locators";
    // The played signals: 0.5 at most on the left, 0.25 on the right.
    const struct {
        int channel;
        double peak;
    } channels[] { { 1, 0.5 }, { 2, 0.25 } };
    for (const auto& c : channels) {
        const std::string peak = runCommand("sox '" + file + "' -n remix " + std::to_string(c.channel) +
                                            " stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'");
        EXPECT_NEAR(std::stod(peak.empty() ? "0" : peak), c.peak, 0.02) << "channel " << c.channel;
    }
    const std::string chunks =
        runCommand("python3 -c \"import sys; d=open(sys.argv[1],'rb').read(); i=12; n=[]\n"
                   "while i+8<=len(d): n.append(d[i:i+4].decode()); i+=8+int.from_bytes(d[i+4:i+8],'little')+"
                   "(int.from_bytes(d[i+4:i+8],'little')&1)\nprint(' '.join(n))\" '" +
                   file + "'");
    EXPECT_EQ(chunks.find("bext"), std::string::npos) << "a plain WAVE file: " << chunks;
    EXPECT_NE(chunks.find("fmt"), std::string::npos) << chunks;
}

}  // namespace
