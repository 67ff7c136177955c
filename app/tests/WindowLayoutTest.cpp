// Every window and dialog the program opens, laid out in the program's own fonts on the
// headless window system and read as a user reads it: no view outside its window, no two
// views over each other but those placed so on purpose, every title whole, every text
// readable on its ground. The windows come from the program's own lists: the offline processes
// and analyses of the component registry in their process dialog, every device of the studio
// in Device Setup, every panel of the Devices menu, every page of the Preferences, the generic
// editors of LV2 plug-ins installed on the system, the dialogs of the MIDI and Project menus.
// A table names every window class of the program with how a user opens it, and a check scans
// the sources for window classes the table leaves out. Each window is kept as a PNG under
// "window-layouts" in the test's working folder for a person to look at.

#include "app/ProgramResources.h"
#include "app/tests/HeadlessProgram.h"
#include "app/tests/LayoutInspector.h"
#include "app/tests/WindowClassScan.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MCrossFade.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/PAutoFadeEditor.h"
#include "audio/editors/fades/PFadeEditor.h"
#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioWork.h"
#include "collect/CmIterator.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "devices/PStudioSetupDialog.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416MixerChannelWindow.h"
#include "ds2416/windows/DS2416MixerWindow.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "exportengines/CoderEngine.h"
#include "exportengines/POptionDialog.h"
#include "graphed/GAction.h"
#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GTreeEntry.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/USlider.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UStringList.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiSetup.h"
#include "midi/PRemoveNotesSetupDialog.h"
#include "midi/PTransposeSetupDialog.h"
#include "midi/PVelocitySetupDialog.h"
#include "midi/editors/PMidiDissolveOptionsDialog.h"
#include "midi/editors/PMidiQuantizePanel.h"
#include "mixerwindows/JQInputWindow.h"
#include "mixerwindows/JQInsertStrip.h"
#include "mixerwindows/JQMixerWindow.h"
#include "mixerwindows/JQRoutingWindowOpener.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "mixerwindows/ZSPFXTypeMenu.h"
#include "mixerwindows/ZSPFXWindow.h"
#include "platform/win/WindowSystem.h"
#include "program/PComponentRegistry.h"
#include "project/PAddMultipleTracksDialog.h"
#include "project/PArrangeSetupDialog.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "project/cleanup/PCleanupDialog.h"
#include "project/sheet/views/PTrackSheetWindow.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "sync/TMetronomeDialog.h"
#include "sync/TMtcReader.h"
#include "sync/TSyncDialog.h"
#include "tempo/MBeatCalculator.h"
#include "tempo/TapTempoModalDialog.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "timeedit/PTimeEditPreferences.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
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
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

// Views placed over each other on purpose, with why.
const std::vector<peer::PlannedOverlap> plannedOverlaps {
    { "PSkelvorithPitchView1", "ULabel B", "ULabel >",
      "the pitch shift's keyboard marks the base key and the transposed key; with no transposition both "
      "stand on the same key" },
    { "PTrackSheetWindow", "UScrollView", "USlider",
      "the track sheet's zoom and print scale sliders stand in the room its scroll view leaves at the ends of its "
      "horizontal bar" },
    { "DS2416MixerChannelWindow", "URowColumn", "DS2416MenuControl",
      "the DS2416 channel window's channel selection stays in the window while its strips change, on the room the "
      "first strip's panel leaves for it" },
    { "DS2416FaderView", "UValueBox", "UValueBox",
      "a DS2416 fader's volume box covers its pan box in the same place, as the console's one display shows either" },
    { "DS2416StereoFaderChannelStrip", "UValueBox", "UValueBox",
      "a DS2416 stereo strip's volume box covers its pan box in the same place, as the console's one display shows "
      "either" },
    { "DS2416FXWindow", "DS2416FXView", "DS2416MenuControl",
      "the DS2416 effects window's unit menu stays in front of the effect view it changes, in the room the view's top "
      "row leaves between its Load Default switch and its type menu" },
    { "DS2416FXWindow", "DS2416FXView", "UOptionMenu",
      "the DS2416 effects window's file menu stands in the effect view's top row beside the unit menu, in the room the "
      "view leaves for it" },
    { "DS2416FXWindow", "DS2416FXView", "UImage",
      "the picture behind the DS2416 effects window's file menu, in the effect view's top row with it" },
    { "DS2416MixerWindow", "DS2416AutomationStrip", "USwitch",
      "the DS2416 input console's switch that shows its upper row stands in the automation strip's empty top-left "
      "corner, above the strip's title" },
    { "ZSPEqStrip", "UKnob", "UKnob",
      "an equaliser band's gain and frequency are one concentric pair: the ring turns the gain, the cap the "
      "frequency" },
};

// Fields whose values are longer than a field can show, with why: none now, the engine
// link's 64-digit key has a field as wide as it.
const std::vector<peer::ScrolledValue> scrolledValues {};

// Every window class of the program, with how a user opens it. A class the sources declare
// and this table does not name fails WindowClassTableTest.EveryWindowClassOfTheProgramIsInTheTable:
// a new window needs a line here, and a way for the test to open it.
struct WindowClassOpening {
    const char* windowClass;
    const char* opening;
};
const std::vector<WindowClassOpening> windowClassTable {
    { "AFXFilterDialog", "the plug-in manager's filter, as Devices > Plug-in Information filters the list" },
    { "AOpSurroundDisplay", "a surround operator's display in the routing window of a channel's output" },
    { "AOperatorDisplay", "an operator's display in a channel's routing window" },
    { "AOperatorWindow", "a channel's routing window, from the Routing button of its strip" },
    { "DS2416BusAuxWindow", "Devices > DS2416 Bus/Aux Mixer" },
    { "DS2416FXWindow", "Devices > DS2416 Effects" },
    { "DS2416MixerChannelWindow", "Devices > DS2416 Channel Mixer" },
    { "DS2416MixerWindow", "Devices > DS2416 Input Mixer" },
    { "DS2416RoutingWindow", "Devices > DS2416 Routing" },
    { "GActionStackDialog", "a command that lists its steps while it runs" },
    { "GCommandEditor", "File > Key Commands..." },
    { "GEditor", "base of the document editors: never shown by itself" },
    { "GOpenDocumentOptions", "the question Preferences asks before a document opens" },
    { "GPreferenceEditor", "File > Preferences..." },
    { "GWindowsBrowserDialog", "Window > Windows..." },
    { "GWindowsBrowserWindow", "Window > Windows... as a window kept open" },
    { "JQEQWindow", "a channel's EQ window, from the EQ button of its strip" },
    { "JQFXPatchEdit", "a send effect's patch, from the effect rack's patch button" },
    { "JQInputWindow", "Devices > ZSP Inputs" },
    { "JQMasterWindow", "Devices > ZSP Master" },
    { "JQMixerWindow", "Devices > Mixer" },
    { "JQOutputWindow", "the output section of Devices > Mixer" },
    { "JQRewireWindow", "Devices > ReWire" },
    { "MBeatCalculator", "Project > Beat Calculator..." },
    { "MTimeEditor", "base of the time editors: never shown by itself" },
    { "P2ControlPanel", "Transport > Sync control panel of an attached machine" },
    { "PAC3OptionDialog", "File > Export > Audio Mixdown, AC3 file type, Options..." },
    { "PAddMultipleTracksDialog", "Project > Add Track > Multiple..." },
    { "PApplicationBar", "the program's bar of open windows (Window menu)" },
    { "PArrExplorer", "Project > Browser" },
    { "PArrangeSetupDialog", "Project > Project Setup..." },
    { "PArrangeWindow", "File > New Project, the project window" },
    { "PAudioCDGrabbingDialog", "File > Import > Audio CD..." },
    { "PAudioPartEditor", "Audio > Open Part Editor, on an audio part" },
    { "PAudioProcessDialog", "Audio > Process > each process, Audio > Spectrum Analyzer and Statistics" },
    { "PAutoFadeEditor", "a track's context menu > Auto Fades Settings..." },
    { "PCleanupDialog", "File > Cleanup..." },
    { "PCrossFadeEditor", "Audio > Crossfade on two overlapping events, double-clicked" },
    { "PCtrlSetupDialog", "the key editor's controller menu > Setup..." },
    { "PDTSOptionDialog", "File > Export > Audio Mixdown, DTS file type, Options..." },
    { "PEditHistoryPanel", "Audio > Offline Process History..." },
    { "PEstimateTempoWindow", "Audio > Hitpoints > Calculate tempo, its result" },
    { "PFadeEditor", "Audio > Open Fade Editor(s), fade in and fade out" },
    { "PGetTimeDialog", "Pool > Insert into Project at a time..." },
    { "PMarkerWindow", "Project > Markers" },
    { "PMasterTrackEditor", "Project > Tempo Track" },
    { "PMidiDeviceWindow", "Devices > MIDI Device Manager, a device's panel" },
    { "PMidiDissolveOptionsDialog", "MIDI > Dissolve Part" },
    { "PMidiEditor", "MIDI > Open Key Editor, on a MIDI part" },
    { "PMidiFunctionDialog", "base of the MIDI function dialogs: never shown by itself" },
    { "PMidiQuantizePanel", "MIDI > Quantize Setup..." },
    { "PMissingFilesPanel", "Pool > Find Missing Files..., and a project opened without its files" },
    { "PMixerWindow", "base of the mixers: never shown by itself" },
    { "POpenTemplatePanel", "File > New Project, the template list" },
    { "POptionDialog", "File > Export > Audio Mixdown, each file type's Options..." },
    { "PPanelStrip", "a device panel's strip of the Devices menu" },
    { "PParamDialog", "an event's parameter in the info line, asked by a dialog" },
    { "PPluginManagerEditor", "Devices > Plug-in Information" },
    { "PPoolConvertOptionsDialog", "Pool > Convert Files..." },
    { "PPoolDescriptionPopup", "a click on a clip's description in the Pool" },
    { "PPoolImportOptionsDialog", "Pool > Import Medium..., the import options" },
    { "PPoolWindow", "Project > Pool" },
    { "PRemoveNotesSetupDialog", "MIDI > Functions > Delete Doubles / Delete Notes..." },
    { "PSampleEditor", "Audio > Open Sample Editor, a double-click on an audio event" },
    { "PSelectParamDialog", "an automation lane's parameter menu > More..." },
    { "PSoundFontPanel", "Devices > SoundFont, the device's panel" },
    { "PStatisticsWindow", "Audio > Statistics, its result" },
    { "PStudioSetupDialog", "Devices > Device Setup..." },
    { "PTimeEditor", "base of the time editors: never shown by itself" },
    { "PTrackMixerWindow", "Devices > Track Mixer" },
    { "PTrackSheetWindow", "Project > Track Sheet" },
    { "PTransposeSetupDialog", "MIDI > Transpose..." },
    { "PUniRemoteSetupWindow", "Devices > Generic Remote, its Setup window" },
    { "PUniRemoteStatusWindow", "Devices > Generic Remote" },
    { "PVelocitySetupDialog", "MIDI > Functions > Velocity..." },
    { "TMetronomeDialog", "Transport > Metronome Setup..." },
    { "TSyncDialog", "Transport > Sync Setup..." },
    { "TapTempoModalDialog", "Project > Beat Calculator..., Tap Tempo" },
    { "TimeDisplayWindow", "Devices > Time Display" },
    { "TransportWindow", "Transport > Transport Panel" },
    { "UAlert", "every question and warning the program asks" },
    { "UCommonDialog", "base of the system's dialogs: never shown by itself" },
    { "UCustomWindow", "a window a description makes (the help and layout panels)" },
    { "UDesktop", "the desktop under every window: never shown as a window of its own" },
    { "UDialog", "base of the modeless dialogs: never shown by itself" },
    { "UDocWindow", "a document window a description makes (the Devices menu's panels)" },
    { "UFileDialogWindow", "File > Open..., Save As..., Import > Audio File..., "
                           "Pool > Import Medium..., Export > Audio Mixdown's folder" },
    { "UFinderDialog", "Pool > Search Media..." },
    { "UFinderWindow", "Pool > Search Media..., kept as a window" },
    { "UListKeyDialog", "File > Key Commands..., a command's key typed" },
    { "UModalDialog", "base of the modal dialogs, and the ones a description makes" },
    { "UMultiStepProgressDialog", "Pool > Convert Files..., several files at once" },
    { "UNewLayoutDialog", "Window > Window Layouts > New..." },
    { "UPageSetupDialog", "File > Page Setup..." },
    { "UPanel", "a panel a description makes (tool bars that float)" },
    { "UPopupSlider", "a value box's slider, its box clicked with the slider's key" },
    { "UPopupWindow", "base of the windows that pop up: never shown by itself" },
    { "UPrintDialog", "File > Print..." },
    { "UPrinterDialog", "base of the printer dialogs: never shown by itself" },
    { "UProgressDialog", "every long work: import, export, processes" },
    { "UWindowManagerPanel", "Window > Window Layouts > Organize..." },
    { "ZSPExpertOptions", "Devices > Device Setup..., the engine's Expert... button" },
    { "ZSPFXEditor", "an insert or send slot's Edit switch, on a plug-in with an editor of its own" },
    { "ZSPFXNewWindow", "a window a plug-in asks the host to open" },
    { "ZSPFXParamEditor", "an insert or send slot's Edit switch, on a plug-in without an editor of its own" },
    { "ZSPFXWindow", "Devices > ZSP Send Effects" },
    { "ZSPMFXWindow", "Devices > ZSP Master Effects" },
    { "ZSPMultiChannelSetup", "Devices > Device Setup..., the engine's master setup, Multi Channel" },
    { "ZSPPerformanceWindow", "Devices > VST Performance, the mixer's performance meter" },
    { "ZSPRecordDialog", "Devices > Device Setup..., the engine's record file options" },
    { "ZSPSynFXWindow", "Devices > ZSP Instruments" },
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
        // After the studio, whose card device talks to it while it goes.
        DS2416Device::unloadCardLibrary();
        UResLoader::getDefault()->setModule(savedModule);
    }

    void pump() { (*program)->getController()->processPendingMessages(); }
    // The faults of a dialog of planted views, shown once and closed again.
    std::vector<peer::LayoutFault> plantedFaults(UWindow* dialog) {
        dialog->show();
        pump();
        std::vector<peer::LayoutFault> faults = inspector.inspect(dialog);
        dialog->close();
        pump();
        return faults;
    }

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

    // One device of every kind the registry offers, as a user adds them in Device Setup.
    void addEveryDevice() {
        PStudio* studio = (*program)->getStudio();
        PComponentRegistry* registry = PComponentRegistry::get();
        for (int index = 0; index < registry->getCount(PComponentRegistry::studioDevices); ++index) {
            CmObject* made = registry->createByIndex(studio, PComponentRegistry::studioDevices, index);
            auto* device = dynamic_cast<PDevice*>(made);
            if (device && !studio->findDeviceByName(device->getNameText().getChars())) studio->addDevice(device, 0);
            if (made) made->release();
        }
        pump();
    }

    // The program's mixer with channels to show, as a project's tracks give it.
    ZSPMixerDevice* mixerWithChannels(int count) {
        setUpStudio();
        auto* mixer =
            dynamic_cast<ZSPMixerDevice*>((*program)->getStudio()->findDeviceByName(ZSPMixerDevice::deviceName));
        if (!mixer) return nullptr;
        addChannels(mixer, count);
        return mixer;
    }
    void addChannels(ZSPMixerDevice* mixer, int count) {
        for (int i = 0; i < count; ++i) {
            ZSPChannel* channel = mixer->createChannel(i, false, false);
            channel->refreshParameters();
            channel->setName(("Audio " + std::to_string(i + 1)).c_str());
        }
        pump();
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
    peer::LayoutInspector inspector { plannedOverlaps, scrolledValues };
    // A JACK server and clients of its own, for the tests that read JACK's ports; they go after
    // the program, which is their client too.
    std::optional<testsupport::JackServer> jackServer;
    std::vector<std::unique_ptr<testsupport::JackMidiPeer>> jackClients;
    int windowsOpened { 0 };
    std::map<peer::LayoutFault::Kind, int> faultsByKind;
    std::string report;
};

// A dialog with faults planted: the inspector must see each.
class PlantedDialog : public UModalDialog {
public:
    PlantedDialog() : UModalDialog(URect(100, 100, 400, 220), 0, "Planted") { }
};

// "Done" in grey 222, about 1.3:1 on a dialog's face.
ULabel* paleLabel(const URect& frame) {
    auto* label = new ULabel(frame, "Done", ULabel::alignLeft, 0);
    UFont pale = label->getFont();
    pale.setColor(UColor(0xDEDE, 0xDEDE, 0xDEDE));
    label->setFont(pale);
    return label;
}

// The window classes the scan finds and the table does not name, and the table's names the
// scan does not find (a class renamed or gone), one a line.
std::string tableMismatches(const std::map<std::string, std::string>& found) {
    std::string lines;
    std::set<std::string> named;
    for (const WindowClassOpening& entry : windowClassTable) {
        named.insert(entry.windowClass);
        if (!found.count(entry.windowClass)) lines += std::string("no such window class: ") + entry.windowClass + "\n";
    }
    for (const auto& [name, file] : found)
        if (!named.count(name)) lines += "not in the table: " + name + " (" + file + ")\n";
    return lines;
}

TEST(WindowClassTableTest, EveryWindowClassOfTheProgramIsInTheTable) {
    const std::map<std::string, std::string> found = peer::windowClassesIn({ TARVEX_SOURCE_DIR });
    EXPECT_EQ(tableMismatches(found), "");
    EXPECT_EQ(found.size(), windowClassTable.size());
    std::set<std::string> names;
    for (const WindowClassOpening& entry : windowClassTable)
        EXPECT_TRUE(names.insert(entry.windowClass).second) << entry.windowClass << " is named twice";
    std::cout << windowClassTable.size() << " window classes in the table\n";
}

// A window class planted in a copy of one source folder, declared through a base of its own
// and by its class record alone, is seen missing from the table; one in a tests folder is no
// part of the program.
TEST(WindowClassTableTest, SeesAPlantedWindowClassLeftOutOfTheTable) {
    testsupport::TemporaryFolder planted;
    const std::filesystem::path root(planted.getPath());
    std::filesystem::create_directories(root / "sync" / "tests");
    std::ofstream(root / "sync" / "TPlantedWindow.h")
        << "class TPlantedBase : public UDocWindow { };\n"
           "class TPlantedWindow final : public CmObserver, public TPlantedBase {\n"
           "    TARVEX_CLASS(TPlantedWindow)\n};\n";
    std::ofstream(root / "sync" / "TPlantedDialog.cpp") << "TARVEX_DEFINE_CLASS(TPlantedDialog, TSyncDialog, 0)\n";
    std::ofstream(root / "sync" / "tests" / "TPlantedTestWindow.cpp")
        << "class TPlantedTestWindow : public UModalDialog { };\n";
    const std::map<std::string, std::string> found = peer::windowClassesIn({ TARVEX_SOURCE_DIR, root });
    const std::string seen = tableMismatches(found);
    for (const char* name : { "TPlantedBase", "TPlantedWindow", "TPlantedDialog" })
        EXPECT_NE(seen.find(std::string("not in the table: ") + name + " ("), std::string::npos) << seen;
    EXPECT_EQ(seen.find("TPlantedTestWindow"), std::string::npos) << seen;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 3) << seen;
}

TEST_F(WindowLayoutTest, SeesAPlantedOverlapAClippedLabelAndAViewOutsideItsWindow) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    dialog->addSubview(new UTextButton(URect(10, 10, 90, 32), 0, nullptr, "Help"));
    dialog->addSubview(new UTextButton(URect(60, 10, 150, 32), 0, nullptr, "More..."));
    dialog->addSubview(new ULabel(URect(10, 50, 40, 68), "Pre-CrossFade ms", ULabel::alignLeft, 0));
    dialog->addSubview(new ULabel(URect(250, 90, 340, 108), "Far", ULabel::alignLeft, 0));
    // Two boxes over each other as a DS2416 fader places its volume and pan: planned there
    // only, a fault anywhere else.
    dialog->addSubview(new UValueBox(URect(200, 10, 240, 24), 0, 1, 0, 9, nullptr, -1));
    dialog->addSubview(new UValueBox(URect(200, 10, 240, 24), 0, 2, 0, 9, nullptr, -1));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("overlap: UTextButton Help"), std::string::npos) << seen;
    EXPECT_NE(seen.find("clipped text: ULabel Pre-CrossFade ms"), std::string::npos) << seen;
    EXPECT_NE(seen.find("outside: ULabel Far"), std::string::npos) << seen;
    EXPECT_NE(seen.find("overlap: UValueBox"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 4u) << seen;
}

TEST_F(WindowLayoutTest, SeesAValueWiderThanItsFieldAndATitleCutBelow) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    auto* port = new UTextDisplay(URect(10, 10, 70, 30), UTextDisplay::framed, nullptr, nullptr);
    port->setText("system:playback_1");
    dialog->addSubview(port);
    dialog->addSubview(new UCheckBox(URect(10, 50, 200, 58), nullptr, "Output"));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("clipped value: UTextDisplay shows \"system:playback_1\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("clipped text: UCheckBox Output needs"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 2u) << seen;
}

// A number box and an edit field at rest show their values from the start: a user reads
// "20.00" where the box holds 120.00.
TEST_F(WindowLayoutTest, SeesANumberAndAnEditsTextWiderThanTheirFields) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    FSharedHolder<UFloatValue> tempo(new UFloatValue(20.0f, 300.0f));
    tempo->setDecimals(2);
    tempo->setFloat(120.0f);
    dialog->addSubview(new UValueBox(URect(10, 10, 46, 30), UTextDisplay::framed, tempo.get(), nullptr, 0));
    dialog->addSubview(new UTextEdit(URect(10, 50, 60, 70), UTextDisplay::framed, "Pre-CrossFade", nullptr));
    dialog->addSubview(new UValueBox(URect(10, 90, 90, 110), UTextDisplay::framed, tempo.get(), nullptr, 0));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("clipped value: UValueBox shows \"120.00\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("clipped value: UTextEdit shows \"Pre-CrossFade\""), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 2u) << "the wide box holds its number: " << seen;
}

// A name longer than its field may show shortened around two dots when its tooltip holds the
// whole; shortened without that tooltip, or cut without shortening, the user cannot read it.
TEST_F(WindowLayoutTest, TakesAShortenedNameOnlyWithTheWholeNameAsItsTooltip) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    const char* name = "Grand Piano Left Hand Doubled";
    const std::uint16_t shortened = UTextDisplay::framed | UTextDisplay::shortenText;
    auto* whole = new UTextEdit(URect(10, 10, 88, 26), shortened, name, nullptr);
    whole->setTooltip(name);
    auto* untold = new UTextEdit(URect(10, 40, 88, 56), shortened, name, nullptr);
    untold->setTooltip("Grand Piano");
    auto* cut = new UTextEdit(URect(10, 70, 88, 86), UTextDisplay::framed, name, nullptr);
    cut->setTooltip(name);
    for (UTextEdit* edit : { whole, untold, cut }) dialog->addSubview(edit);
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_EQ(faults.size(), 2u) << seen;
    for (const peer::LayoutFault& fault : faults) EXPECT_EQ(fault.kind, peer::LayoutFault::clippedValue) << seen;
}

// A menu field too narrow for its choices' ends shows two ports alike, though its chosen
// "None" fits; the same menu in a field wide enough tells them apart.
TEST_F(WindowLayoutTest, SeesAMenuFieldThatCutsTwoChoicesAlike) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    const auto ports = [] {
        auto* menu = new UMenu;
        for (const char* name : { "None", "JACK MIDI: u2midi Port 1", "JACK MIDI: u2midi Port 2" })
            menu->appendItem(name, 0, nullptr);
        return menu;
    };
    dialog->addSubview(new UOptionMenu(URect(10, 10, 110, 30), 0, ports(), nullptr, 0, false));
    dialog->addSubview(new UOptionMenu(URect(10, 50, 300, 70), 0, ports(), nullptr, 0, false));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("alike choices: UOptionMenu shows \"JACK MIDI: u2midi Port 1\" and \"JACK MIDI: u2midi Port "
                        "2\" alike"),
              std::string::npos)
        << seen;
    EXPECT_EQ(faults.size(), 1u) << seen;
}

// A field that shortens its choices keeps their heads and last two characters: two ports of
// one kind on two long-named clients still read alike there, two that end apart do not.
TEST_F(WindowLayoutTest, SeesAShorteningMenuFieldThatShowsTwoChoicesAlike) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    const auto ports = [](const char* first, const char* second) {
        auto* menu = new UMenu;
        for (const char* name : { "None", first, second }) menu->appendItem(name, 0, nullptr);
        return menu;
    };
    dialog->addSubview(new UOptionMenu(URect(10, 10, 130, 30), UTextDisplay::shortenText,
                                       ports("JACK MIDI: Stage Keyboard Left:in", "JACK MIDI: Stage Keyboard Right:in"),
                                       nullptr, 0, false));
    dialog->addSubview(new UOptionMenu(URect(10, 50, 130, 70), UTextDisplay::shortenText,
                                       ports("JACK MIDI: Stage Keyboard:in 1", "JACK MIDI: Stage Keyboard:in 2"),
                                       nullptr, 0, false));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("alike choices: UOptionMenu shows \"JACK MIDI: Stage Keyboard Left:in\" and \"JACK MIDI: "
                        "Stage Keyboard Right:in\" alike as \"JACK MIDI: "),
              std::string::npos)
        << seen;
    EXPECT_EQ(faults.size(), 1u) << "the ports that end apart read apart: " << seen;
}

// A text field is named before it, a number's unit may follow its box: "Title:" right of its
// field is a fault, left of it or "frames" after a box is not.
TEST_F(WindowLayoutTest, SeesAFieldToTypeTextInLeftOfItsTitle) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    dialog->addSubview(new UTextEdit(URect(10, 10, 300, 30), 0, "", "Title:", 100));
    dialog->addSubview(new UTextEdit(URect(10, 50, 300, 70), UTextDisplay::titleLeft, "", "Artist:", 200));
    dialog->addSubview(new UValueBox(URect(10, 90, 60, 110), 0, 6, 0, 9, "frames", 40));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("title after field: UTextEdit Title: stands left of its title"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 1u) << seen;
}

TEST_F(WindowLayoutTest, SeesTextTooPaleToRead) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    dialog->addSubview(paleLabel(URect(10, 10, 200, 28)));
    const std::string seen = peer::describe(plantedFaults(dialog.get()));
    EXPECT_NE(seen.find("low contrast: ULabel Done"), std::string::npos) << seen;
}

// Text is read only where its view shows it: a pale label in a scroll view's content is
// seen once scrolled into view, and not while scrolled away.
TEST_F(WindowLayoutTest, ReadsTheContrastOfTextWhereItsScrollViewShowsIt) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    auto* content = new UView(URect(0, 0, 400, 30), nullptr);
    content->addSubview(paleLabel(URect(300, 6, 380, 24)));
    auto* scroller = new UScrollView(URect(10, 10, 150, 60), UScrollView::horizontalBarFlag, content);
    scroller->setScrollUnits(1, 1);
    dialog->addSubview(scroller);
    dialog->show();
    pump();
    EXPECT_EQ(peer::describe(inspector.inspect(dialog.get())).find("low contrast"), std::string::npos);
    scroller->getHorizontalScrollValue()->userSetValue(280);
    pump();
    dialog->redraw();
    pump();
    const std::string seen = peer::describe(inspector.inspect(dialog.get()));
    EXPECT_NE(seen.find("low contrast: UScrollView > UScrollClient > UView > ULabel Done"), std::string::npos) << seen;
    dialog->close();
    pump();
}

// A radio group draws nothing beside its buttons: a label over the group's empty part is no
// fault, a label over one of its buttons is.
TEST_F(WindowLayoutTest, SeesALabelOverARadioGroupsButtonButNotOverItsEmptyPart) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    auto* group = new URadioGroup(URect(10, 10, 150, 90));
    group->addSubview(new URadioButton(URect(8, 8, 30, 26), nullptr, ""));
    group->addSubview(new URadioButton(URect(8, 40, 30, 58), nullptr, ""));
    dialog->addSubview(group);
    dialog->addSubview(new ULabel(URect(50, 18, 140, 36), "Beside", ULabel::alignLeft, 0));
    dialog->addSubview(new ULabel(URect(30, 50, 140, 68), "Over", ULabel::alignLeft, 0));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("overlap: URadioGroup (18,18)-(40,68) and ULabel Over"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 1u) << seen;
}

// A label with its shadow a pixel down and right, as an effect rack numbers its slots, reads
// as one text; the same two labels further apart lie over each other.
TEST_F(WindowLayoutTest, ReadsATextAndItsShadowAsOneButSeesTwoLabelsOverEachOther) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    dialog->addSubview(new ULabel(URect(7, 7, 19, 19), "1", ULabel::alignLeft, 0));
    dialog->addSubview(new ULabel(URect(6, 6, 18, 18), "1", ULabel::alignLeft, 0));
    dialog->addSubview(new ULabel(URect(44, 7, 56, 19), "2", ULabel::alignLeft, 0));
    dialog->addSubview(new ULabel(URect(40, 6, 52, 18), "2", ULabel::alignLeft, 0));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("overlap: ULabel 2 (44,7)-(56,19) and ULabel 2 (40,6)-(52,18)"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 1u) << seen;
}

// A meter draws its bitmap's height from its top, whatever its frame: a box in the frame's
// rest, where an output strip places its level boxes, is no fault; a box over the drawn
// meter is.
TEST_F(WindowLayoutTest, SeesABoxOverAMetersDrawnPartButNotBelowIt) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    FSharedHolder<UBitmap> lit(new UBitmap(UPoint(11, 60)));
    FSharedHolder<UValue> level(new UValue);
    dialog->addSubview(
        new UBitmapScale(URect(10, 10, 21, 100), level.get(), UBitmapScale::vertical, lit.get(), nullptr, UPoint()));
    dialog->addSubview(new UValueBox(URect(8, 74, 40, 88), 0, 1, 0, 9, nullptr, -1));
    dialog->addSubview(new UValueBox(URect(8, 50, 40, 64), 0, 2, 0, 9, nullptr, -1));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("overlap: UBitmapScale (10,10)-(21,70) and UValueBox (8,50)-(40,64)"), std::string::npos)
        << seen;
    EXPECT_EQ(faults.size(), 1u) << seen;
}

// A list whose first row names a take too long for its column, and whose second, selected,
// row is drawn in the selection's own colour: the user reads neither.
class PlantedListDef : public UMatrixDef {
public:
    explicit PlantedListDef(int takeColumn) : takeColumn(takeColumn) { }
    bool drawCell(UDrawPort* port, const URect& cell, int column, int row) override {
        if (column != takeColumn) return true;
        if (row == 1) {
            UFont font = port->getFont();
            font.setColor(currentSchemeOrDefault().getColor(UMatrixClient::selectionColorIndex));
            port->setFont(font);
        }
        port->drawTextInRect(row == 0 ? "Verse Chords Second Take" : "Bass", cell, UPhysicalDrawDevice::alignLeft, 2);
        return true;
    }

private:
    int takeColumn;
};

// A list's cells are read as drawn: a text cut by its cell's edge, and a selected row's text
// on the selection's ground; the same list with a wide column shows its take whole.
TEST_F(WindowLayoutTest, SeesAListCellCutByItsColumnAndASelectedRowDarkOnDark) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    for (const int width : { 60, 250 }) {
        FSharedHolder<UColumnList> columns(new UColumnList(UColumnList::columnsResizable));
        columns->addColumn(width, "Take", 20, 0);
        columns->addColumn(20, "", 20, 0);
        auto* list =
            new UMatrixView(URect(10, width == 60 ? 10 : 60, 290, width == 60 ? 50 : 100), UMatrixView::rowListMode,
                            new PlantedListDef(columns->getColumnAt(0)->getId()), columns.get());
        list->setRowCount(2);
        list->selectRow(1);
        dialog->addSubview(list);
    }
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("clipped cell: UMatrixView > UScrollClient > UMatrixClient \"Verse Chords Second Take\" "
                        "needs "),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("low contrast: UMatrixView > UScrollClient > UMatrixClient \"Bass\" reads 1:1"),
              std::string::npos)
        << seen;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 3) << "the wide column holds its take: " << seen;
}

// A menu field's title beside it is read on the ground it stands on, as its value is on its
// field: "Domain" in the title colour on a ground of that colour cannot be read.
TEST_F(WindowLayoutTest, SeesAMenuFieldsTitleOnAGroundOfItsOwnColour) {
    FSharedHolder<PlantedDialog> dialog(new PlantedDialog);
    // A filled frame whose ground is the colour the fields' titles are drawn in.
    auto* holder = new UFrame(URect(10, 10, 290, 40), UFrame::plainStyle, nullptr);
    holder->setBrush(UBrush(currentSchemeOrDefault().getColor(UTextDisplay::titleColorIndex)));
    const auto domains = [] {
        auto* menu = new UMenu;
        menu->appendItem("Seconds", 0, nullptr);
        return menu;
    };
    dialog->addSubview(holder);
    holder->addSubview(new UOptionMenu(URect(4, 4, 200, 24), UTextDisplay::titleLeft, domains(), "Domain", 120, false));
    dialog->addSubview(
        new UOptionMenu(URect(14, 60, 210, 80), UTextDisplay::titleLeft, domains(), "Domain", 120, false));
    const std::vector<peer::LayoutFault> faults = plantedFaults(dialog.get());
    const std::string seen = peer::describe(faults);
    EXPECT_NE(seen.find("low contrast: UFrame > UOptionMenu Domain (its title) reads"), std::string::npos) << seen;
    EXPECT_EQ(faults.size(), 1u) << "the title on the dialog's face reads: " << seen;
}

TEST_F(WindowLayoutTest, EveryProcessDialogShowsWhole) {
    inspectWorks(PComponentRegistry::audioProcesses);
    inspectWorks(PComponentRegistry::audioAnalyses);
    expectNoFaults();
}

TEST_F(WindowLayoutTest, EveryDevicePageOfDeviceSetupShowsWhole) {
    PStudio* studio = (*program)->getStudio();
    ASSERT_NE(studio, nullptr);
    addEveryDevice();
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

// The engine's host link and the mixer's windows, which start-up hooks give the mixer once
// a process: a program of an earlier test has ended them, and without the link the engine
// has no busses, so that the inputs window would only tell that there are no inputs.
class MixerHooks {
public:
    MixerHooks() {
        AMixerHostLink::startUp();
        for (const auto startUp : { &JQMixerWindow::startUp, &JQInputWindow::startUp, &JQRoutingWindowOpener::startUp,
                                    &ZSPFXWindow::startUp })
            startUp();
    }
    ~MixerHooks() {
        for (const auto shutDown : { &JQMixerWindow::shutDown, &JQInputWindow::shutDown,
                                     &JQRoutingWindowOpener::shutDown, &ZSPFXWindow::shutDown })
            shutDown();
        AMixerHostLink::shutDown();
    }
    MixerHooks(const MixerHooks&) = delete;
    MixerHooks& operator=(const MixerHooks&) = delete;
};

// Panels of the Devices menu that open no window, with why: their maker makes nothing.
const std::map<std::string, std::string> panelsOpeningNothing {
    { "Radikal SAC-2k",
      "the remote has no status window: its MIDI ports and commands are its page of Device Setup, read in "
      "EveryDevicePageOfDeviceSetupShowsWhole, and it needs no hardware for that" },
    { "Tascam US-428",
      "the remote has neither the generic remote's status window nor its setup window: its MIDI ports and commands "
      "are its page of Device Setup, read in EveryDevicePageOfDeviceSetupShowsWhole, and it needs no hardware for "
      "that" },
};

// Every panel the Devices menu lists once one device of every kind is in the studio, each
// opened as its menu item opens it. The mixer has a channel, as a project's track gives it,
// selected as a click on its strip selects it, so that "ZSP Channel Settings" opens its window.
TEST_F(WindowLayoutTest, EveryPanelOfTheDevicesMenuShowsWhole) {
    MixerHooks hooks;
    PStudio* studio = (*program)->getStudio();
    ASSERT_NE(studio, nullptr);
    PComponentRegistry* registry = PComponentRegistry::get();
    for (int index = 0; index < registry->getCount(PComponentRegistry::studioDevices); ++index) {
        CmObject* made = registry->createByIndex(studio, PComponentRegistry::studioDevices, index);
        auto* device = dynamic_cast<PDevice*>(made);
        if (device && !studio->findDeviceByName(device->getNameText().getChars())) studio->addDevice(device, 0);
        if (made) made->release();
    }
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(studio->findDeviceByName(ZSPMixerDevice::deviceName));
    ASSERT_NE(mixer, nullptr);
    addChannels(mixer, 1);
    mixer->selectChannel(mixer->channelAt(0));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    ASSERT_GT(studio->getPanelMakerCount(), 0);
    for (int index = 0; index < studio->getPanelMakerCount(); ++index) {
        CmText text;
        ASSERT_TRUE(studio->getPanelMakerName(index, text));
        const std::string name = text.getChars();
        UWindow* window = studio->togglePanelByName(name.c_str());
        const bool explained = panelsOpeningNothing.count(name) != 0;
        if (!window) {
            EXPECT_TRUE(explained) << "the panel " << name << " opens nothing";
            continue;
        }
        EXPECT_FALSE(explained) << "the panel " << name << " opens a window after all";
        pump();
        inspectShown(window, "panel " + name);
        window->close();
        pump();
    }
    expectNoFaults();
}

TEST_F(WindowLayoutTest, EveryPreferencesPageShowsWhole) {
    GPreferenceManager* preferences = (*program)->getPreferenceManager();
    ASSERT_NE(preferences, nullptr);
    // The event editing lines the program adds as its editors start, among them the option
    // menu of the edit locks whose widest choice is "Position + Size + Other".
    PTimeEditPreferences::addEventEditPreferences(preferences);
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

// With every device in the studio the dialog embeds the MIDI Machine Control master's and the
// timecode reader's port settings and lists the MIDI outputs to send timecode and clock to.
TEST_F(WindowLayoutTest, SyncSetupShowsWhole) {
    addEveryDevice();
    // The reader is no kind the registry offers: a start-up hook gives the studio its one, and a
    // program of an earlier test has ended it.
    if (!(*program)->getStudio()->findDeviceByName(TMtcReader::deviceName)) {
        ASSERT_TRUE(TMtcReader::startUp());
    }
    FSharedHolder<TSyncDialog> dialog(new TSyncDialog());
    int embedded = 0;
    for (UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view))
        if (view->isKindOf("PMidiSetupView")) ++embedded;
    ASSERT_EQ(embedded, 2) << "the MMC master's and the MTC reader's settings are shown";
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

// With every device in the studio the output menu lists the MIDI ports of the interfaces, each
// of which a user must tell apart.
TEST_F(WindowLayoutTest, MetronomeSetupShowsWhole) {
    setUpStudio();
    addEveryDevice();
    FSharedHolder<TMetronomeDialog> dialog(new TMetronomeDialog());
    inspectWindow(dialog.get(), "metronome setup");
    expectNoFaults();
}

// The studio's JACK MIDI interface offers the MIDI ports of the other clients on a JACK server
// by their full names: two keyboards on clients whose long names differ only at their ends
// must read apart in the output menu.
TEST_F(WindowLayoutTest, MetronomeSetupTellsApartJackMidiPortsOfLongNamesPeer) {
    jackServer.emplace();
    ASSERT_TRUE(jackServer->running());
    for (const char* name : { "Stage Keyboard Controller Upper Manual", "Stage Keyboard Controller Lower Manual" }) {
        jackClients.push_back(std::make_unique<testsupport::JackMidiPeer>(name));
        ASSERT_TRUE(jackClients.back()->ready()) << name;
    }
    setUpStudio();
    PJackMidiDevice::startUp();
    pump();
    ASSERT_NE((*program)->getStudio()->findDeviceByName(PJackMidiDevice::interfaceName), nullptr);
    FSharedHolder<TMetronomeDialog> dialog(new TMetronomeDialog());
    std::vector<std::string> ports;
    for (const UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view))
        if (const auto* menu = dynamic_cast<const UOptionMenu*>(view); menu && menu->getMenu())
            for (int index = 0; index < menu->getMenu()->getItemCount(); ++index)
                ports.push_back(menu->getMenu()->getItemAt(index)->getText().getChars());
    for (const std::unique_ptr<testsupport::JackMidiPeer>& client : jackClients)
        EXPECT_NE(std::find(ports.begin(), ports.end(), std::string("JACK MIDI: ") + client->inputPort()), ports.end())
            << client->inputPort() << " is offered";
    inspectWindow(dialog.get(), "metronome setup with JACK ports");
    expectNoFaults();
}

// An event's fade-in and fade-out editors, the crossfade editor of two events that overlap,
// and the track's auto fades, as the event's and the track's menus open them.
TEST_F(WindowLayoutTest, TheFadeCrossfadeAndAutoFadeEditorsShowWhole) {
    PArrangement* project = (*program)->newProject(nullptr);
    ASSERT_NE(project, nullptr);
    MRoot* root = project->getRoot();
    auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Audio 01");
    static_cast<MListNode*>(root->getNode())->insertEvent(track);
    const double rate = root->getSampleRate();
    MAudioEvent* events[2] {};
    for (int i = 0; i < 2; ++i) {
        events[i] = new MAudioEvent(toneClip());
        events[i]->setStart(i * 0.75);
        events[i]->setLength(rate);
        events[i]->setDescription(i == 0 ? "Left" : "Right");
        events[i]->setFadeInLength(0.1 * rate);
        events[i]->setFadeOutLength(0.2 * rate);
        static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(events[i]);
    }
    FSharedHolder<MContext> rootContext(new MContext(root));
    FSharedHolder<MContext> folderContext(new MContext(rootContext.get(), track));
    FSharedHolder<MContext> context(new MContext(folderContext.get(), track->getAudioTrackEvent()));
    UDesktop* desktop = UDesktop::get();
    const auto opened = [&](const std::vector<UWindow*>& before) {
        std::vector<UWindow*> made;
        for (UWindow* window : desktop->getAllWindows())
            if (std::find(before.begin(), before.end(), window) == before.end()) made.push_back(window);
        return made;
    };
    for (const auto& [kind, name] : { std::pair { PFadeEditor::fadeInKind, "fade in editor" },
                                      std::pair { PFadeEditor::fadeOutKind, "fade out editor" } }) {
        const std::vector<UWindow*> before = desktop->getAllWindows();
        PAudioFunctions(nullptr, nullptr).openFadeEditorFor(events[0], context.get(), kind, nullptr, {});
        pump();
        const std::vector<UWindow*> made = opened(before);
        ASSERT_EQ(made.size(), 1u) << name;
        inspectShown(made.front(), name);
        made.front()->close();
        pump();
    }
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(events[1]));
    events[0]->setCrossFade(crossFade.get());
    const std::vector<UWindow*> before = desktop->getAllWindows();
    PAudioFunctions::openCrossFadeEditor(events[0], context.get(), nullptr);
    pump();
    const std::vector<UWindow*> made = opened(before);
    ASSERT_EQ(made.size(), 1u) << "the crossfade editor";
    inspectShown(made.front(), "crossfade editor");
    made.front()->close();
    pump();
    FSharedHolder<PAutoFadeEditor> autoFades(new PAutoFadeEditor(track->getAudioTrackEvent()));
    inspectWindow(autoFades.get(), "auto fades");
    expectNoFaults();
}

// The simulated DS2416 card's channel window, as the Devices menu's panel opens it, on a
// mono input channel and a stereo one.
TEST_F(WindowLayoutTest, TheDS2416ChannelWindowShowsWhole) {
    PStudio* studio = (*program)->getStudio();
    FDefaultPool::getGlobal()->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 1);
    DS2416Device::startUp();
    auto* device = dynamic_cast<DS2416Device*>(studio->findDeviceByName(DS2416Device::deviceName));
    ASSERT_NE(device, nullptr);
    if (device->getNumChannels() == 0) device->activate();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    for (const auto& [id, name] : { std::pair { 0, "DS2416 channel window" },
                                    std::pair { DS2416Device::firstStereoId, "DS2416 channel window stereo" } }) {
        device->selectChannel(device->getChannelById(id));
        FDependencies::getGlobal()->flushDeferred(nullptr);
        UWindow* window = DS2416MixerChannelWindow::getOpen();
        if (!window) window = studio->togglePanelByName(DS2416ConsolePanels::channelMixerName);
        ASSERT_NE(window, nullptr);
        pump();
        inspectShown(window, name);
    }
    DS2416ConsolePanels::closeAll();
    pump();
    expectNoFaults();
}

// The simulated DS2416 card's other console windows, as the Devices menu opens them: the
// input and bus/aux mixers, the effects window and the routing window with its clocks.
TEST_F(WindowLayoutTest, TheDS2416ConsoleWindowsShowWhole) {
    PStudio* studio = (*program)->getStudio();
    FDefaultPool::getGlobal()->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 1);
    DS2416Device::startUp();
    auto* device = dynamic_cast<DS2416Device*>(studio->findDeviceByName(DS2416Device::deviceName));
    ASSERT_NE(device, nullptr);
    if (device->getNumChannels() == 0) device->activate();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    for (const char* panel : { DS2416ConsolePanels::inputMixerName, DS2416ConsolePanels::busAuxMixerName,
                               DS2416ConsolePanels::effectsName, DS2416ConsolePanels::routingName }) {
        UWindow* window = studio->togglePanelByName(panel);
        ASSERT_NE(window, nullptr) << panel;
        pump();
        inspectShown(window, panel);
        // The consoles open one column wide; a user widens them to see more columns.
        if (window->getStyle() & UWindow::WindowResizable) {
            window->setSize(UPoint(window->getWidth() + 4 * 50, window->getHeight()));
            pump();
            inspectShown(window, std::string(panel) + " widened");
        }
        // Scrolled to the columns whose numbers have two digits.
        if (auto* console = dynamic_cast<DS2416MixerWindow*>(window)) {
            console->getFaderView()->getHorizontalScrollValue()->userSetValue(9);
            pump();
            inspectShown(window, std::string(panel) + " scrolled");
            // Its switch shows the upper row, and with it the automation strip's lower sections.
            console->getSectionsShown()->userSetValue(1);
            FDependencies::getGlobal()->flushDeferred(nullptr);
            pump();
            inspectShown(window, std::string(panel) + " with its upper row");
        }
    }
    DS2416ConsolePanels::closeAll();
    pump();
    expectNoFaults();
}

// The plug-in fixture in the program's plug-in folder of the test, found by a manager of
// its own; the program's manager again when it goes.
class FixturePlugins {
public:
    // With LV2 bundles named, the program's translator joins the fixture and LV2_PATH names a
    // folder that holds those bundles of the system's.
    explicit FixturePlugins(const std::string& home, std::initializer_list<const char*> lv2Bundles = {})
        : dataHome("XDG_DATA_HOME", home.c_str()), lv2Path("LV2_PATH", lv2Folder(home, lv2Bundles).c_str()) {
        const std::string plugins = home + "/Velmorant/Tarvex/" + AFxManager::pluginFolderName;
        std::filesystem::create_directories(plugins);
        std::filesystem::copy_file(ZSP_GAIN_FIXTURE, plugins + "/Gain.so",
                                   std::filesystem::copy_options::overwrite_existing);
        if (lv2Bundles.size() != 0)
            std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, plugins + "/" + AFxManager::translatorLibrary,
                                       std::filesystem::copy_options::overwrite_existing);
        deleteEffectManager();
        AMixerHostLink::startUp();
        ZSPFXEditorWindows::startUp();
    }
    ~FixturePlugins() {
        AMixerHostLink::shutDown();
        deleteEffectManager();
    }
    FixturePlugins(const FixturePlugins&) = delete;
    FixturePlugins& operator=(const FixturePlugins&) = delete;

private:
    static std::string lv2Folder(const std::string& home, std::initializer_list<const char*> bundles) {
        if (bundles.size() == 0) return {};
        const std::string folder = home + "/lv2";
        std::filesystem::create_directories(folder);
        for (const char* bundle : bundles)
            std::filesystem::create_directory_symlink(std::string("/usr/lib/lv2/") + bundle, folder + "/" + bundle);
        return folder;
    }

    testsupport::EnvironmentScope dataHome;
    testsupport::EnvironmentScope lv2Path;
};

// A channel's settings window with a plug-in chosen in its first insert slot, the others
// reading "No Effect", and the plug-in's generic editor its EDIT switch opens.
TEST_F(WindowLayoutTest, AChannelsInsertSlotsAndAPluginsGenericEditorShowWhole) {
    ZSPMixerDevice* mixer = mixerWithChannels(1);
    ASSERT_NE(mixer, nullptr);
    {
        FixturePlugins plugins(folder.file("data"));
        AFxManager* manager = AFxManager::global();
        ASSERT_NE(manager, nullptr);
        const int gain = manager->findPluginInfoByName("Gain", 0);
        ASSERT_GE(gain, 0) << "the fixture is found";
        auto* settings = dynamic_cast<UWindow*>(mixer->channelAt(0)->openWindow(0));
        ASSERT_NE(settings, nullptr);
        settings->show();
        pump();
        JQInsertStrip* inserts = nullptr;
        const std::unique_ptr<CmIterator> walk = settings->createSubviewIterator();
        while (walk && !walk->isDone() && !inserts) inserts = dynamic_cast<JQInsertStrip*>(walk->next());
        ASSERT_NE(inserts, nullptr);
        // As the slot's menu gives the plug-in: its index + 1.
        UValue* slot = inserts->getPluginMenu(0)->getValueObject();
        if (slot->getMax() < gain + 1) slot->setMax(gain + 1);
        slot->userSetValue(gain + 1);
        pump();
        ASSERT_NE(manager->getInsertEffect(0, 0), nullptr) << "the plug-in is loaded in the slot";
        inspectShown(settings, "channel settings with a plug-in");
        UDesktop* desktop = UDesktop::get();
        inserts->getEditorButton(0)->getValueObject()->userSetValue(1);
        pump();
        ZSPFXParamEditor* editor = nullptr;
        for (UWindow* window : desktop->getAllWindows())
            if (auto* found = dynamic_cast<ZSPFXParamEditor*>(window)) editor = found;
        ASSERT_NE(editor, nullptr) << "EDIT opens the generic editor";
        inspectShown(editor, "generic plug-in editor");
        editor->close();
        pump();
        slot->userSetValue(0);
        settings->close();
        pump();
    }
    expectNoFaults();
}

// The editors the insert slot's EDIT switch opens for LV2 plug-ins of the system's, on a track
// of a long name: plug-ins of many ports and long port names, with no editor of their own, in
// the generic editor.
TEST_F(WindowLayoutTest, TheEditorsOfLv2PluginsWithManyLongPortsShowWhole) {
    ZSPMixerDevice* mixer = mixerWithChannels(1);
    ASSERT_NE(mixer, nullptr);
    mixer->channelAt(0)->setName("Lead Vocal Double Take 12");
    {
        FixturePlugins plugins(folder.file("data"), { "phasers-swh.lv2", "calf.lv2" });
        AFxManager* manager = AFxManager::global();
        ASSERT_NE(manager, nullptr);
        auto* settings = dynamic_cast<UWindow*>(mixer->channelAt(0)->openWindow(0));
        ASSERT_NE(settings, nullptr);
        settings->show();
        pump();
        JQInsertStrip* inserts = nullptr;
        const std::unique_ptr<CmIterator> walk = settings->createSubviewIterator();
        while (walk && !walk->isDone() && !inserts) inserts = dynamic_cast<JQInsertStrip*>(walk->next());
        ASSERT_NE(inserts, nullptr);
        for (const char* name : { "4 x 4 pole allpass", "Calf Compressor", "Calf Multiband Compressor" }) {
            const int found = manager->findPluginInfoByName(name, 0);
            ASSERT_GE(found, 0) << name << " is found";
            UValue* slot = inserts->getPluginMenu(0)->getValueObject();
            if (slot->getMax() < found + 1) slot->setMax(found + 1);
            slot->userSetValue(found + 1);
            pump();
            ASSERT_NE(manager->getInsertEffect(0, 0), nullptr) << name << " is loaded in the slot";
            const std::vector<UWindow*> before = UDesktop::get()->getAllWindows();
            inserts->getEditorButton(0)->getValueObject()->userSetValue(1);
            pump();
            UWindow* editor = nullptr;
            for (UWindow* window : UDesktop::get()->getAllWindows())
                if (std::find(before.begin(), before.end(), window) == before.end()) editor = window;
            ASSERT_NE(editor, nullptr) << "EDIT opens an editor of " << name;
            EXPECT_NE(dynamic_cast<ZSPFXParamEditor*>(editor), nullptr) << name << " gets the generic editor";
            inspectShown(editor, std::string("editor of ") + name);
            inserts->getEditorButton(0)->getValueObject()->userSetValue(0);
            pump();
            slot->userSetValue(0);
            pump();
        }
        settings->close();
        pump();
    }
    expectNoFaults();
}

// The dialogs of the MIDI and Project menus and of File > Cleanup, each made as its command
// makes it.
TEST_F(WindowLayoutTest, TheMidiAndProjectMenusDialogsShowWhole) {
    if (!PMidiSetup::getSetup()) PMidiSetup::startUp();
    PArrangement* project = (*program)->newProject(nullptr);
    ASSERT_NE(project, nullptr);
    const std::pair<const char*, std::function<UWindow*()>> dialogs[] {
        { "quantize setup", [] { return new PMidiQuantizePanel; } },
        { "transpose", [] { return new PTransposeSetupDialog; } },
        { "velocity", [] { return new PVelocitySetupDialog; } },
        { "delete notes", [] { return new PRemoveNotesSetupDialog; } },
        { "dissolve part", [] { return new PMidiDissolveOptionsDialog(true, true); } },
        { "add multiple tracks", [] { return new PAddMultipleTracksDialog; } },
        { "project setup", [&] { return new PArrangeSetupDialog(project); } },
        { "beat calculator", [] { return new MBeatCalculator; } },
        { "tap tempo", [] { return new TapTempoModalDialog(120.0f); } },
        { "cleanup", [] { return new PCleanupDialog; } },
    };
    for (const auto& [name, make] : dialogs) {
        // A modal dialog is its maker's to release; a panel goes as it closes.
        UWindow* dialog = make();
        ASSERT_NE(dialog, nullptr) << name;
        const bool modal = dynamic_cast<UModalDialog*>(dialog) != nullptr;
        inspectWindow(dialog, name);
        if (modal) dialog->release();
    }
    expectNoFaults();
}

// A project with a MIDI track of a long name and a part of notes of a long name, and the windows
// the project window's commands open on it: the key editor on the part (Edit > Open), the
// tempo track and the browser, which lists the track's parts with two of them selected.
TEST_F(WindowLayoutTest, TheKeyEditorTempoTrackAndBrowserOfAMidiPartShowWhole) {
    if (!PMidiSetup::getSetup()) PMidiSetup::startUp();
    PArrangement* project = (*program)->newProject(nullptr);
    ASSERT_NE(project, nullptr);
    auto* window = dynamic_cast<PArrangeWindow*>(project->openWindow(PArrangement::projectWindowKind));
    ASSERT_NE(window, nullptr);
    window->show();
    pump();
    const auto submit = [&](UWindow* target, const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        target->handleMessage(&message);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    };
    submit(window, "AddTrack", "MIDI");
    auto* tracks = static_cast<MListNode*>(project->getRoot()->getNode());
    ASSERT_GE(tracks->getEventCount(), 1);
    auto* track = dynamic_cast<MMidiTrackEvent*>(tracks->getEventAt(tracks->getEventCount() - 1));
    ASSERT_NE(track, nullptr);
    track->setName("Grand Piano Left Hand Doubled");
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    // The project window itself, its tool bar and its MIDI track's header: at the lanes' first
    // height, and with the lanes at their tallest, where the header shows its lower rows.
    inspectShown(window, "project window of a midi track");
    UValue* heights = window->getHeightSlider()->getValueObject();
    const int firstHeight = heights->getValue();
    heights->userSetValue(PTrackList::minimumZoom);
    pump();
    inspectShown(window, "project window of a tall midi track");
    heights->userSetValue(firstHeight);
    pump();
    // Its lane sized apart from the others, tall enough for the program row too.
    PTrackListEntry* entry = window->getTrackList()->findEntry(track);
    ASSERT_NE(entry, nullptr);
    const int entryHeight = entry->getHeight();
    entry->setHeight(PTrackListEntry::maximumHeight / 4);
    pump();
    inspectShown(window, "project window of a midi track sized apart");
    entry->setHeight(entryHeight);
    pump();
    auto* part = new MMidiPartEvent("Verse Chords Second Take", TTimeDomain());
    part->setStart(1.0);
    part->setLength(2.0);
    static_cast<MListNode*>(track->getNode())->insertEvent(part);
    for (int index = 0; index < 3; ++index) {
        auto* note = new MMidiNote();
        note->setStart(0.25 + index * 0.5);
        note->setLength(0.25);
        note->setData1(static_cast<std::uint8_t>(60 + index));
        note->setData2(100);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
    }
    // The browser's list of the track's parts: one at the start, whose start is drawn dimmed,
    // and one two hours in, both of long names and selected.
    std::vector<MMidiPartEvent*> listed;
    for (const auto& [name, start] : { std::pair { "Count In Before The First Verse", 0.0 },
                                       std::pair { "Coda Strings Held Over The Last Chorus", 7200000.0 } }) {
        auto* more = new MMidiPartEvent(name, TTimeDomain());
        more->setStart(start);
        more->setLength(2500.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(more);
        listed.push_back(more);
    }
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    UDesktop* desktop = UDesktop::get();
    const auto opens = [&](const char* category, const char* name, const std::string& shown) {
        const std::vector<UWindow*> before = desktop->getAllWindows();
        submit(window, category, name);
        UWindow* opened = nullptr;
        for (UWindow* each : desktop->getAllWindows())
            if (std::find(before.begin(), before.end(), each) == before.end() && each->isKindOf("UDocWindow"))
                opened = each;
        if (!opened) {
            ADD_FAILURE() << category << " > " << name << " opens no window";
            return;
        }
        inspectShown(opened, shown);
        opened->close();
        pump();
        window->select();
        pump();
    };
    window->getTrackViewList()->getSelection()->removeAll();
    window->getTrackViewList()->getSelection()->add(part);
    opens("Edit", "Open", "key editor");
    opens("Project", "Open MasterTrack", "tempo track");
    window->getTrackViewList()->getSelection()->removeAll();
    for (MMidiPartEvent* each : listed) window->getTrackViewList()->getSelection()->add(each);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    opens("Project", "Open Browser", "browser");
    expectNoFaults();
}

}  // namespace
