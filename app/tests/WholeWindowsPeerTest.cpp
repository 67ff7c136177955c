// The windows a user reads most, in the real program on an X server of the test's own,
// opened through the program's menus: the Preferences page by page, both panes of Device
// Setup, every offline process's dialog (Gain's with its "More..." rows shown), the Spectrum
// Analyzer's dialog and result window, and the fade editors of a saved project's one event.
// One screenshot of each is kept beside the test, and texts a user once saw cut are looked
// for whole on the screen: every pixel of the text, drawn in the font and colours the
// program's scheme gives the view that shows it, at one place.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PClipProcess.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GPreferenceEditor.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/windows/UModalDialog.h"
#include "media/PPool.h"
#include "platform/draw/DrawLogFont.h"
#include "platform/win/Metrics.h"
#include "program/PComponentRegistry.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

constexpr double toneSeconds { 3.0 };

// How the program draws a view's text, read from its own scheme: the font and colours of a
// title or label on a dialog's face, of a field's value, and of the Preferences' page title.
struct TextLook {
    DrawLogFont font;
    std::uint32_t ink { 0 };
    std::uint32_t paper { 0 };
};

// The Preferences' pages in the order of their tree's rows, each by the title its page shows
// at its top, the longest titles of its lines and the longest values of its fields: texts a
// user once saw cut ("w Width", "ximum Undo", "ve Interval", "Do Nothin", "Correction",
// "gato Overlap").
struct PreferencesPage {
    const char* title;
    std::vector<const char*> titles;
    std::vector<const char*> values;
};
const PreferencesPage preferencesPages[] {
    { "Audio",
      { "On Processing Shared Clips", "Adjust Events when Framecount is Modified", "RMS Window Width",
        "Threshold (RMS Average)", "Record Files Type", "Cycle Record Mode" },
      { "Open Options Dialog", "Broadcast Wave" } },
    { "Transport",
      { "Cursor Width", "Zoom while Locating in Time Scale", "Return to Start Position on Stop",
        "Locate When Clicked in Empty Space" },
      {} },
    { "User Interface", { "Maximum Undo", "On Startup", "Auto Save Interval" }, { "Do Nothing", "10 min" } },
    { "User Interface-Event Display",
      { "Wave Image Style", "Show Event Volume Curves Always", "Colorize Event Background" },
      {} },
    { "User Interface-Editing",
      { "Automation Reduction Level", "Auto Select Events under Cursor", "Allow Multiple Editors for Events",
        "Lock Event Attributes" },
      { "Position + Size + Other" } },
    { "User Interface-Controls", { "Knob Mode", "Slider Mode" }, { "Circular" } },
    { "ZSP",
      { "Insert Plug-in Delay Compensation", "Scrub Response (Speed)", "VU-Meter Peak's Hold Time",
        "Preload Waves Plugins on Startup" },
      { "3000 ms" } },
    { "MIDI",
      { "Reset on Record End", "\"Note On\" Priority", "Length Correction", "Snap Record Parts to Bars" },
      { "-2 Ticks" } },
    { "MIDI-Function Parameters", { "Legato Overlap", "Split MIDI Events" }, { "0 Ticks" } },
};

// What an offline process's dialog shows whole besides its Help, Process and Cancel buttons:
// titles and labels, fields' values and buttons of its own.
struct ProcessDialog {
    const char* process;
    std::vector<const char*> titles;
    std::vector<const char*> values;
    std::vector<const char*> buttons;
};
const ProcessDialog processDialogs[] {
    { "Acoustic Stamp",
      { "First Reflections", "First Ref. Length", "Reverb. Length" },
      { "100.00" },
      { "Load Impulse", "Play Impulse" } },
    { "Normalize", { "Maximum" }, {}, { "More..." } },
    { "Phase Reverse", { "Phase Reverse on" }, { "All Channels" }, { "More..." } },
    { "Pitch Shift",
      { "Transpose:", "Semitones", "Fine Tune", "Root note/Pitch:", "Accuracy", "Algorithm", "Time Correction" },
      {},
      {} },
    { "Stereo Flip", { "Mode" }, { "Flip Left-Right" }, { "More..." } },
    // The tempo the project plays at, and what it becomes at the factor the dialog opens with
    // (120 %).
    { "Time Stretch",
      { "Time Stretch Factor", "Accuracy", "Tempo in BPM:", "Range:" },
      { "120.00", "100.00" },
      { "Set to Locators Range" } },
};
// A process whose dialog needs what the test does not give it: Merge Clipboard alerts that
// the clipboard holds no audio.
const char* const processesLeftOut[] { "Merge Clipboard" };

class WholeWindowsPeerTest : public peer::ProgramScreenTest {
protected:
    // A project with an audio track whose one event, faded in and out, plays a stereo sox sine
    // (Phase Reverse turns a mono clip over without its dialog);
    // saved in this process, whose registry gives the processes' names as the menus list them
    // and whose scheme the looks of the texts looked for.
    bool makeProject() {
        peer::HeadlessProgram program(projects);
        program->loadLook();
        readLooks();
        PComponentRegistry* registry = PComponentRegistry::get();
        // A process without parameters runs at once, with no dialog to read.
        for (int index = 0; registry && index < registry->getCount(PComponentRegistry::audioProcesses); ++index) {
            const FSharedHolder<CmObject> made(
                registry->createByIndex(nullptr, PComponentRegistry::audioProcesses, index));
            const auto* process = dynamic_cast<const PClipProcess*>(made.get());
            if (process && process->hasParameters())
                processes.emplace_back(registry->getName(PComponentRegistry::audioProcesses, index).getChars());
        }
        PArrangement* document = program->newProject(nullptr);
        MRoot* root = document ? document->getRoot() : nullptr;
        PPool* pool = root ? PPool::findForRoot(root) : nullptr;
        if (!pool) return fail("no pool");
        const double rate = root->getSampleRate();
        runCommand("sox -D -n -r " + std::to_string(static_cast<int>(rate)) + " -b 16 -c 2 '" + take + "' synth " +
                   std::to_string(toneSeconds) + " sine 1000 vol 0.5 2>&1");
        PAudioClip* clip = peer::importAsItStands(pool, take);
        if (!clip) return fail("no clip");
        auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Audio 01");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        auto* event = new MAudioEvent(clip);
        event->setStart(1.0);
        event->setLength(toneSeconds * rate);
        event->setFadeInLength(0.5 * rate);
        event->setFadeOutLength(0.5 * rate);
        track->getAudioTrackEvent()->getNode()->insertEvent(event);
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get()) || fail("not saved");
    }
    void readLooks() {
        const UScheme& scheme = currentSchemeOrDefault();
        const std::uint32_t face = scheme.getColor(UModalDialog::backgroundBrush).getRgb();
        title = { scheme.getFont(UTextDisplay::titleFontIndex).toLogFont(),
                  scheme.getColor(UTextDisplay::titleColorIndex).getRgb(), face };
        value = { scheme.getFont(UTextDisplay::textFontIndex).toLogFont(),
                  scheme.getColor(UTextDisplay::textColorIndex).getRgb(),
                  scheme.getColor(UTextDisplay::backgroundIndex).getRgb() };
        listRow = { scheme.getFont(UMatrixClient::cellFontIndex).toLogFont(),
                    scheme.getColor(UMatrixClient::textColorIndex).getRgb(),
                    scheme.getColor(UMatrixClient::backgroundBrushIndex).getRgb() };
        pageTitle = { scheme.getFont(GPreferenceEditor::titleFontIndex).toLogFont(),
                      UColor(GPreferenceEditor::titleTextColour).getRgb(),
                      UColor(GPreferenceEditor::titleBrushColour).getRgb() };
    }
    static bool fail(const char* why) {
        ADD_FAILURE() << why;
        return false;
    }
    // The event's red frame in the first lane, below the project window's caption.
    bool findEvent(int left, int top, int& x, int& y) {
        if (!screenshot()) return false;
        for (int row = top + 110; row < top + 160; ++row)
            for (int column = left + 176; column < left + 876; ++column)
                if (shot.pixel(column, row) == 0xFF0000) {
                    x = column + 20;
                    y = row + 10;
                    return true;
                }
        return false;
    }
    static peer::TextProbe probeOf(const std::string& text, const TextLook& look) {
        return peer::TextProbe::inFont(text, look.font, look.ink, look.paper);
    }
    // A button's or check box's text, drawn by the window system as its menus are.
    static peer::TextProbe buttonText(const std::string& text) {
        return peer::TextProbe(text, win::COLOR_BTNTEXT, win::COLOR_BTNFACE);
    }
    // Whether every pixel of the probe shows at one place below the menu bar; where not,
    // the screen is kept for a person to see what stood there instead.
    bool showsWhole(const peer::TextProbe& probe, int& x, int& y) {
        const bool found =
            peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, 0, menuBarHeight() + 1); });
        if (!found) keep("whole-missing-" + fileName(probe.getText()) + ".png");
        return found;
    }
    bool showsWhole(const peer::TextProbe& probe) {
        int x = 0;
        int y = 0;
        return showsWhole(probe, x, y);
    }
    static std::string fileName(const std::string& name) {
        std::string file;
        for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        return file;
    }
    // Kept as "whole-<name>.png" once the screen has stopped changing.
    void keepWindow(const std::string& name) {
        settle(0, 0, shot.getWidth(), shot.getHeight());
        const std::string file = "whole-" + fileName(name) + ".png";
        keep(file);
        kept.push_back(file);
    }
    // Escape in the window the title names, until it has gone.
    void dismiss(const std::string& pattern) {
        EXPECT_TRUE(pressUntil("Escape", [&] { return !shows(pattern); })) << pattern << " stays";
    }
    void opened(const std::string& pattern) {
        const bool shown = peer::waitUntil([&] { return shows(pattern); });
        if (!shown) keep("whole-missing-window.png");
        ASSERT_TRUE(shown) << pattern << "; " << contentsOf(errors);
    }

    const std::string projects { temporary.file("Projects") };
    const std::string project { projects + "/Whole.tpr" };
    const std::string take { temporary.file("sine.wav") };
    std::vector<std::string> processes;
    std::vector<std::string> kept;
    TextLook title;
    TextLook value;
    TextLook pageTitle;
    TextLook listRow;
};

}  // namespace

TEST_F(WholeWindowsPeerTest, ThePreferencesDeviceSetupProcessesAnalyzerAndFadeEditorsShowTheirTextsWhole) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, project, left, top));

    // The pages are walked with the keys in the tree of pages: an entry's text turns bold once
    // its page was shown, so a visited entry is no longer found by its text. A click in the
    // tree below its rows gives it the keys; Home selects the first page.
    ASSERT_TRUE(choose({ "File", "Preferences..." })) << contentsOf(errors);
    ASSERT_NO_FATAL_FAILURE(opened("^Preferences"));
    int titleX = 0;
    int titleY = 0;
    ASSERT_TRUE(showsWhole(probeOf(preferencesPages[0].title, pageTitle), titleX, titleY)) << contentsOf(errors);
    peer::click(titleX - GPreferenceEditor::treeWidth / 2 - 8, titleY + 215);
    runCommand("xdotool key Home");
    for (const PreferencesPage& page : preferencesPages) {
        SCOPED_TRACE(page.title);
        const peer::TextProbe shown = probeOf(page.title, pageTitle);
        if (&page != &preferencesPages[0]) {
            const auto showing = [&] {
                int x = 0;
                int y = 0;
                return screenshot() && shot.find(shown, x, y, titleX - 2, titleY - 2, titleX + shown.getWidth() + 2,
                                                 titleY + shown.getHeight() + 2);
            };
            const bool reached = pressUntil("Down", showing);
            if (!reached) keep("whole-missing-page.png");
            ASSERT_TRUE(reached) << "the page after";
        }
        for (const char* text : page.titles) EXPECT_TRUE(showsWhole(probeOf(text, title))) << text;
        for (const char* text : page.values) EXPECT_TRUE(showsWhole(probeOf(text, value))) << text;
        keepWindow(std::string("preferences-") + page.title);
    }
    dismiss("^Preferences");

    ASSERT_TRUE(choose({ "Devices", "Device Setup..." })) << contentsOf(errors);
    ASSERT_NO_FATAL_FAILURE(opened("^Device Setup"));
    // The devices' list, left of the panes, is whole beside the Help button of the Setup pane.
    EXPECT_TRUE(showsWhole(buttonText("Help")));
    for (const char* device : { "Default MIDI Ports", "ZSP System Link", "9-Pin Device 1", "Transport" })
        EXPECT_TRUE(showsWhole(probeOf(device, listRow))) << device;
    keepWindow("device-setup");
    ASSERT_TRUE(clickText("Add/Remove", menuBarHeight() + 1, -1)) << contentsOf(errors);
    for (const char* kind : { "Generic Remote", "Velmorant Tovrane", "Mackie Control" })
        EXPECT_TRUE(showsWhole(probeOf(kind, listRow))) << kind;
    keepWindow("device-setup-add-remove");
    dismiss("^Device Setup");

    int eventX = 0;
    int eventY = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findEvent(left, top, eventX, eventY); })) << "the event's frame";
    peer::click(eventX, eventY);
    runCommand("sleep 0.5");

    ASSERT_FALSE(processes.empty());
    for (const std::string& process : processes) {
        SCOPED_TRACE(process);
        if (std::find(std::begin(processesLeftOut), std::end(processesLeftOut), process) != std::end(processesLeftOut))
            continue;
        ASSERT_TRUE(choose({ "Audio", "Process", process.c_str() })) << contentsOf(errors);
        ASSERT_NO_FATAL_FAILURE(opened("^" + process));
        for (const char* button : { "Help", "Process", "Cancel" })
            EXPECT_TRUE(showsWhole(buttonText(button))) << button;
        // Gain's pre- and post-crossfade rows show once More... has opened them.
        if (process == "Gain") {
            ASSERT_TRUE(clickText("More...", menuBarHeight() + 1, -1));
            EXPECT_TRUE(showsWhole(probeOf("Pre-CrossFade ms", title)));
            EXPECT_TRUE(showsWhole(probeOf("Post-CrossFade ms", title)));
        }
        for (const ProcessDialog& dialog : processDialogs) {
            if (process != dialog.process) continue;
            for (const char* text : dialog.titles) EXPECT_TRUE(showsWhole(probeOf(text, title))) << text;
            for (const char* text : dialog.values) EXPECT_TRUE(showsWhole(probeOf(text, value))) << text;
            for (const char* text : dialog.buttons) EXPECT_TRUE(showsWhole(buttonText(text))) << text;
        }
        keepWindow("process-" + process);
        dismiss("^" + process);
    }

    // The analyzer's settings are a dialog of their own; its result, a window of the project's
    // frame, is known by its buttons.
    ASSERT_TRUE(choose({ "Audio", "Analyze", "Spectrum Analyzer" })) << contentsOf(errors);
    ASSERT_NO_FATAL_FAILURE(opened("^Spectrum Analyzer"));
    keepWindow("spectrum-analyzer-settings");
    ASSERT_TRUE(pressUntil("Return", [] { return !shows("^Spectrum Analyzer"); })) << contentsOf(errors);
    EXPECT_TRUE(showsWhole(buttonText("Close")));
    EXPECT_TRUE(showsWhole(probeOf("Active", title)));
    keepWindow("spectrum-analyzer");
    ASSERT_TRUE(clickText("Close", menuBarHeight() + 1, -1));

    peer::click(eventX, eventY);
    ASSERT_TRUE(choose({ "Audio", "Open Fade Editor(s)" })) << contentsOf(errors);
    const peer::TextProbe asDefault = buttonText("As Default");
    ASSERT_TRUE(showsWhole(asDefault)) << contentsOf(errors);
    for (const char* button : { "Apply", "Cancel", "OK" }) EXPECT_TRUE(showsWhole(buttonText(button))) << button;
    keepWindow("fade-editors");
    // Each editor's Cancel closes it, the one in front first.
    for (int open = 0; open < 2; ++open) {
        int x = 0;
        int y = 0;
        if (!screenshot() || !shot.find(asDefault, x, y, 0, menuBarHeight() + 1)) break;
        ASSERT_TRUE(clickText("Cancel", menuBarHeight() + 1, -1));
        settle(0, 0, shot.getWidth(), shot.getHeight());
    }

    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    EXPECT_EQ(program.quitByKeys(), 0);
    EXPECT_EQ(contentsOf(errors).find("ERROR: AddressSanitizer"), std::string::npos) << contentsOf(errors);
    for (const std::string& file : kept) std::cout << "kept " << file << "\n";
}
