// Every window and dialog the program opens, laid out in the program's own fonts on the
// headless window system and read as a user reads it: no view outside its window, no two
// views over each other but those placed so on purpose, every title whole, every text
// readable on its ground. The windows come from the program's own lists: the offline processes
// and analyses of the component registry in their process dialog, every device of the studio
// in Device Setup, every page of the Preferences. Each window is kept as a PNG under
// "window-layouts" in the test's working folder for a person to look at.

#include "app/ProgramResources.h"
#include "app/tests/HeadlessProgram.h"
#include "app/tests/LayoutInspector.h"
#include "audio/PAudioClip.h"
#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioWork.h"
#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "devices/PStudioSetupDialog.h"
#include "exportengines/CoderEngine.h"
#include "exportengines/POptionDialog.h"
#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GTreeEntry.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UStringList.h"
#include "gui/resources/UResLoader.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "midi/PMidiSetup.h"
#include "mixerwindows/JQMixerWindow.h"
#include "platform/win/WindowSystem.h"
#include "program/PComponentRegistry.h"
#include "project/PArrangement.h"
#include "project/sheet/views/PTrackSheetWindow.h"
#include "storage/FNPath.h"
#include "sync/TSyncDialog.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPExpertOptions.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSetupView.h"
#include "zspmixer/link/ZspLink.h"
#include "zspmixer/link/ZspLinkSetupView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

// Views placed over each other on purpose, with why.
const std::vector<peer::PlannedOverlap> plannedOverlaps {
    { "ULabel B", "ULabel >",
      "the pitch shift's keyboard marks the base key and the transposed key; with no transposition both "
      "stand on the same key" },
    { "UScrollView", "USlider",
      "the track sheet's zoom and print scale sliders stand in the room its scroll view leaves at the ends of its "
      "horizontal bar" },
    { "UKnob", "UKnob",
      "an equaliser band's gain and frequency are one concentric pair: the ring turns the gain, the cap the "
      "frequency" },
};

class WindowLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        // The program's bitmaps, as its main() installs them: strips and consoles take their
        // sizes from them.
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResources);
        program = std::make_unique<peer::HeadlessProgram>(folder.getPath());
        // As the program starts: its preferences, its studio's devices and the online help
        // (the dialogs' Help buttons).
        (*program)->loadLook();
        (*program)->startUp();
        // The start-up hook makes it once a process; a program of an earlier test may have ended it.
        startTextMeasure();
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        program.reset();
        UResLoader::getDefault()->setModule(savedModule);
    }

    void pump() { (*program)->getController()->processPendingMessages(); }

    // Shows the window, lets it paint, reads it, keeps its picture and closes it.
    void inspectWindow(UWindow* window, const std::string& name) {
        window->show();
        pump();
        inspectShown(window, name);
        window->close();
        pump();
    }
    void inspectShown(UWindow* window, const std::string& name) {
        window->redraw();
        pump();
        std::string file = name;
        for (char& c : file)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        win::WindowSystem::get()->writeWindowPng(window->getHandle(), (shots / (file + ".png")).string());
        const std::vector<peer::LayoutFault> faults = inspector.inspect(window);
        ++windowsOpened;
        for (const peer::LayoutFault& fault : faults) ++faultsByKind[fault.kind];
        if (!faults.empty()) report += "== " + name + "\n" + peer::describe(faults);
    }
    void expectNoFaults() {
        std::string counts;
        for (const auto& [kind, count] : faultsByKind)
            counts += std::string(peer::LayoutInspector::kindName(kind)) + " " + std::to_string(count) + "; ";
        std::cout << windowsOpened << " windows read; faults: " << (counts.empty() ? "none" : counts) << "\n";
        EXPECT_TRUE(report.empty()) << report;
    }

    // The studio a user's first start sets up: the transport, the engine and its mixer.
    void setUpStudio() {
        FSharedHolder<PStudioSetup> setup(new PStudioSetup);
        for (const char* name : { TransportDevice::deviceName, ZSPDeck::deviceName, ZSPMixerDevice::deviceName })
            setup->addTypeName(name);
        (*program)->getStudio()->applySetup(setup.get());
        if (!PMidiSetup::getSetup()) PMidiSetup::startUp();
        pump();
    }

    // The program's mixer with channels to show, as a project's tracks give it.
    ZSPMixerDevice* mixerWithChannels(int count) {
        setUpStudio();
        auto* mixer =
            dynamic_cast<ZSPMixerDevice*>((*program)->getStudio()->findDeviceByName(ZSPMixerDevice::deviceName));
        if (!mixer) return nullptr;
        for (int i = 0; i < count; ++i) {
            ZSPChannel* channel = mixer->createChannel(i, false, false);
            channel->refreshParameters();
            channel->setName(("Audio " + std::to_string(i + 1)).c_str());
        }
        pump();
        return mixer;
    }

    // A one-second tone the processes work on.
    PAudioClip* toneClip() {
        if (clip) return clip.get();
        const std::string wave = folder.file("tone.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 2 '" + wave + "' synth 1 sine 440 vol 0.5 2>&1");
        FSharedHolder<FNPath> path(new FNPath(wave.c_str(), FNPath::fileKind));
        clip.reset(new PAudioClip(path.get()));
        return clip.get();
    }

    void inspectWorks(int category) {
        PComponentRegistry* registry = PComponentRegistry::get();
        ASSERT_NE(registry, nullptr);
        ASSERT_GT(registry->getCount(category), 0);
        for (int index = 0; index < registry->getCount(category); ++index) {
            const std::string name = registry->getName(category, index).getChars();
            CmObject* made = registry->createByIndex(nullptr, category, index);
            auto* work = dynamic_cast<PAudioWork*>(made);
            if (!work) {
                if (made) made->release();
                ADD_FAILURE() << name << " made no offline work";
                continue;
            }
            work->setSource(toneClip());
            work->setStart(0);
            work->setLength(44100);
            bool result = false;
            UView* view = work->createView(0);
            FSharedHolder<PAudioProcessDialog> dialog(new PAudioProcessDialog(view, work, &result, false));
            inspectWindow(dialog.get(), "process " + name);
            // The dialog does not hold its work: it goes first.
            dialog.reset();
            if (auto* analysis = dynamic_cast<PAudioAnalyze*>(work)) inspectResultWindows(analysis, name);
            work->release();
        }
    }

    // The windows an analysis opens with its result, read and closed.
    void inspectResultWindows(PAudioAnalyze* analysis, const std::string& name) {
        UDesktop* desktop = UDesktop::get();
        const std::vector<UWindow*> before = desktop->getAllWindows();
        analysis->analyze();
        pump();
        for (UWindow* window : desktop->getAllWindows()) {
            if (std::find(before.begin(), before.end(), window) != before.end()) continue;
            inspectShown(window, "result " + name);
            // A resizable result window lays itself out again, larger and back at its least.
            if (window->getStyle() & UWindow::WindowResizable) {
                UPoint size;
                window->getSize(size);
                window->setSize(UPoint(size.x + 300, size.y + 200));
                pump();
                inspectShown(window, "result " + name + " enlarged");
                URect limits;
                window->getSizeLimits(limits);
                window->setSize(UPoint(limits.left, limits.top));
                pump();
                inspectShown(window, "result " + name + " at its least");
            }
            window->close();
            pump();
        }
    }

    testsupport::TemporaryFolder folder;
    const UResModule* savedModule { nullptr };
    std::unique_ptr<peer::HeadlessProgram> program;
    FSharedHolder<PAudioClip> clip;
    std::filesystem::path shots { TARVEX_BINARY_DIR "/app/window-layouts" };
    peer::LayoutInspector inspector { plannedOverlaps };
    int windowsOpened { 0 };
    std::map<peer::LayoutFault::Kind, int> faultsByKind;
    std::string report;
};

// A dialog with faults planted: the inspector must see each.
class PlantedDialog : public UModalDialog {
public:
    PlantedDialog() : UModalDialog(URect(100, 100, 400, 220), 0, "Planted") { }
};

TEST_F(WindowLayoutTest, SeesAPlantedOverlapAClippedLabelAndAViewOutsideItsWindow) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    dialog->addSubview(new UTextButton(URect(10, 10, 90, 32), 0, nullptr, "Help"));
    dialog->addSubview(new UTextButton(URect(60, 10, 150, 32), 0, nullptr, "More..."));
    dialog->addSubview(new ULabel(URect(10, 50, 40, 68), "Pre-CrossFade ms", ULabel::alignLeft, 0));
    dialog->addSubview(new ULabel(URect(250, 90, 340, 108), "Far", ULabel::alignLeft, 0));
    dialog->show();
    pump();
    const std::vector<peer::LayoutFault> faults = inspector.inspect(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("overlap: UTextButton Help"), std::string::npos) << seen;
    EXPECT_NE(seen.find("clipped text: ULabel Pre-CrossFade ms"), std::string::npos) << seen;
    EXPECT_NE(seen.find("outside: ULabel Far"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 3u) << seen;
    dialog->close();
    pump();
}

TEST_F(WindowLayoutTest, SeesAValueWiderThanItsFieldAndATitleCutBelow) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    auto* port = new UTextDisplay(URect(10, 10, 70, 30), UTextDisplay::framed, nullptr, nullptr);
    port->setText("system:playback_1");
    dialog->addSubview(port);
    dialog->addSubview(new UCheckBox(URect(10, 50, 200, 58), nullptr, "Output"));
    dialog->show();
    pump();
    const std::vector<peer::LayoutFault> faults = inspector.inspect(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("clipped value: UTextDisplay shows \"system:playback_1\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("clipped text: UCheckBox Output needs"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 2u) << seen;
    dialog->close();
    pump();
}

TEST_F(WindowLayoutTest, SeesTextTooPaleToRead) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    auto* label = new ULabel(URect(10, 10, 200, 28), "Done", ULabel::alignLeft, 0);
    UFont pale = label->getFont();
    pale.setColor(UColor(0xDEDE, 0xDEDE, 0xDEDE));
    label->setFont(pale);
    dialog->addSubview(label);
    dialog->show();
    pump();
    const std::string seen = peer::describe(inspector.inspect(dialog.get()));
    EXPECT_NE(seen.find("low contrast: ULabel Done"), std::string::npos) << seen;
    dialog->close();
    pump();
}

TEST_F(WindowLayoutTest, EveryProcessDialogShowsWhole) {
    inspectWorks(PComponentRegistry::audioProcesses);
    inspectWorks(PComponentRegistry::audioAnalyses);
    expectNoFaults();
}

TEST_F(WindowLayoutTest, EveryDevicePageOfDeviceSetupShowsWhole) {
    PStudio* studio = (*program)->getStudio();
    ASSERT_NE(studio, nullptr);
    // One device of every kind the registry offers, as a user adds them in the dialog.
    PComponentRegistry* registry = PComponentRegistry::get();
    for (int index = 0; index < registry->getCount(PComponentRegistry::studioDevices); ++index) {
        CmObject* made = registry->createByIndex(studio, PComponentRegistry::studioDevices, index);
        auto* device = dynamic_cast<PDevice*>(made);
        if (device && !studio->findDeviceByName(device->getNameText().getChars())) studio->addDevice(device, 0);
        if (made) made->release();
    }
    pump();
    FSharedHolder<PStudioSetupDialog> dialog(new PStudioSetupDialog(studio));
    dialog->show();
    pump();
    UStringList* devices = dialog->getDeviceList();
    ASSERT_NE(devices, nullptr);
    ASSERT_GT(devices->getCount(), 0);
    for (int row = 0; row < devices->getCount(); ++row) {
        devices->setSelection(row);
        pump();
        inspectShown(dialog.get(), std::string("device setup ") + devices->getString(row));
        // The engine's page opens its "Expert..." options.
        if (auto* engine = dynamic_cast<ZSPSetupView*>(dialog->getSetupView())) {
            FSharedHolder<ZSPExpertOptions> expert(new ZSPExpertOptions(engine));
            inspectWindow(expert.get(), "expert options");
        }
    }
    dialog->close();
    pump();
    expectNoFaults();
}

TEST_F(WindowLayoutTest, EveryPreferencesPageShowsWhole) {
    GPreferenceManager* preferences = (*program)->getPreferenceManager();
    ASSERT_NE(preferences, nullptr);
    FSharedHolder<GPreferenceEditor> editor(new GPreferenceEditor(preferences));
    editor->show();
    pump();
    for (int number = 0;; ++number) {
        GTreeEntry* entry = editor->contentEntryNumbered(number);
        if (!entry) break;
        editor->selectEntry(entry);
        pump();
        inspectShown(editor.get(), std::string("preferences ") + std::to_string(number));
    }
    editor->close();
    pump();
    expectNoFaults();
}

TEST_F(WindowLayoutTest, SyncSetupShowsWhole) {
    FSharedHolder<TSyncDialog> dialog(new TSyncDialog());
    inspectWindow(dialog.get(), "sync setup");
    expectNoFaults();
}

// Each export engine's options, as the export dialog shows them, and its extra options in
// their own dialog.
TEST_F(WindowLayoutTest, EveryExportEnginesOptionsShowWhole) {
    PComponentRegistry* registry = PComponentRegistry::get();
    const int category = PComponentRegistry::exportEngines;
    ASSERT_GT(registry->getCount(category), 0);
    for (int index = 0; index < registry->getCount(category); ++index) {
        const std::string name = registry->getName(category, index).getChars();
        FSharedHolder<CmObject> component(registry->createByIndex(nullptr, category, index));
        auto* engine = dynamic_cast<CoderEngine*>(component.get());
        // The export dialog initialises an engine before it asks for its options.
        if (!engine || !engine->initialize()) continue;
        const std::pair<std::string, UView*> views[] { { "options", engine->createOptionView(true) },
                                                       { "extra options", engine->createExtraOptionView() } };
        for (const auto& [kind, shown] : views) {
            if (!shown) continue;
            FSharedHolder<UView> view(shown);
            bool confirmed = false;
            FSharedHolder<POptionDialog> dialog(new POptionDialog(view.get(), &confirmed, engine));
            inspectWindow(dialog.get(), "export " + name + " " + kind);
        }
    }
    expectNoFaults();
}

// The mixer window as the Devices menu opens it, and a channel's settings window with its
// insert slots, as the strip's button opens it.
TEST_F(WindowLayoutTest, TheMixerWindowAndAChannelsSettingsShowWhole) {
    ZSPMixerDevice* mixer = mixerWithChannels(2);
    ASSERT_NE(mixer, nullptr);
    auto* window = dynamic_cast<UWindow*>(JQMixerWindow::open(mixer));
    ASSERT_NE(window, nullptr);
    inspectWindow(window, "mixer");
    auto* settings = dynamic_cast<UWindow*>(mixer->channelAt(0)->openWindow(0));
    ASSERT_NE(settings, nullptr);
    inspectWindow(settings, "channel settings");
    expectNoFaults();
}

// The engine link's page of Device Setup: its lamps beside the Active switch, its port menus
// wide enough for the driver's port names.
TEST_F(WindowLayoutTest, TheEngineLinksPageOfDeviceSetupShowsWhole) {
    ASSERT_TRUE(ZspLink::startUp());
    FSharedHolder<PStudioSetupDialog> dialog(new PStudioSetupDialog((*program)->getStudio()));
    dialog->show();
    pump();
    UStringList* devices = dialog->getDeviceList();
    ASSERT_NE(devices, nullptr);
    int row = 0;
    while (row < devices->getCount() && std::string(devices->getString(row)) != ZspLink::deviceName) ++row;
    ASSERT_LT(row, devices->getCount()) << "the link is among the studio's devices";
    devices->setSelection(row);
    pump();
    ASSERT_NE(dynamic_cast<ZspLinkSetupView*>(dialog->getSetupView()), nullptr);
    inspectShown(dialog.get(), "device setup engine link");
    dialog->close();
    pump();
    expectNoFaults();
}

// The project's track sheet as it opens, with its "More..." rows shown, and maximised.
TEST_F(WindowLayoutTest, TheTrackSheetShowsWholeAndLaysItselfOutWhenMaximised) {
    PArrangement* project = (*program)->newProject(nullptr);
    ASSERT_NE(project, nullptr);
    auto* sheet = dynamic_cast<PTrackSheetWindow*>(project->openWindow(PArrangement::trackSheetKind));
    ASSERT_NE(sheet, nullptr);
    sheet->show();
    pump();
    inspectShown(sheet, "track sheet");
    sheet->getMoreButton()->getValueObject()->userSetValue(1);
    pump();
    ASSERT_TRUE(sheet->isExpanded());
    inspectShown(sheet, "track sheet more");
    sheet->maximize(true);
    pump();
    inspectShown(sheet, "track sheet maximised");
    sheet->close();
    pump();
    expectNoFaults();
}

}  // namespace
