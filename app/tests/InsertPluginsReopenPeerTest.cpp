// LV2 plug-ins of three Debian packages in a channel's insert slots, through the real program
// on an X server and a jackd of the test's own: Calf Filter, swh's Comb Filter and LSP's Delay
// Compensator Mono are chosen in the first three insert slots of a stereo track's channel
// (the track's INS switch opens its settings), each through the slot's menu (LV2, its maker,
// its kind where the maker offers many) and switched on; the project is saved and the
// program quits. Started again on the project, the three are in their slots and on, and the
// mixdown of the track equals lv2apply's chain of the same three plug-ins over the file.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/ProgramState.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

// Named apart: the test sources share their batches with the other peers'.
namespace reopenpeer {

constexpr const char* settingsTitle { "ZSP Channel Settings - Audio 01" };
// The first track's INS switch, from the project window's caption.
constexpr int insertsSwitchX { 62 };
constexpr int insertsSwitchY { 141 };
// -100 dB: the mixdown and lv2apply's chain part by some 3.6e-6 (-109 dB) once the filters
// have settled, where a plug-in at other settings or in another order parts by far more.
constexpr double tolerance { 1e-5 };

struct Chosen {
    const char* bundle;
    const char* uri;
    // The slot menu's items down to the plug-in, after "LV2".
    std::vector<const char*> path;
    // lv2apply runs a stereo plug-in on both sides, a mono one on the left side alone.
    bool stereo;
};

const Chosen chain[] {
    { "calf.lv2", "http://calf.sourceforge.net/plugins/Filter", { "Calf Studio Gear", "Filter", "Calf Filter" }, true },
    { "simple_comb-swh.lv2", "http://plugin.org.uk/swh-plugins/comb", { "Steve Harris", "Comb Filter" }, false },
    { "lsp-plugins.lv2",
      "http://lsp-plug.in/plugins/lv2/comp_delay_mono",
      { "LSP LV2", "Delay", "LSP Delay Compensator Mono" },
      false },
};

// The largest difference between the samples, over the longer of the two (missing samples count as 0).
double largestDifference(const std::vector<double>& got, const std::vector<double>& expected) {
    double largest = 0.0;
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const double a = i < got.size() ? got[i] : 0.0;
        const double b = i < expected.size() ? expected[i] : 0.0;
        largest = std::max(largest, std::fabs(a - b));
    }
    return largest;
}

class InsertPluginsReopenPeerTest : public peer::AudioRoadTest {
protected:
    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const Chosen& plugin : chain)
            if (!std::filesystem::exists(std::string("/usr/lib/lv2/") + plugin.bundle))
                GTEST_SKIP() << plugin.bundle << " is not installed";
        // Half a second of silence first: Calf's filter glides to its frequency from where a
        // new instance starts, which lv2apply's does at the file's start and the program's long
        // before the mixdown; over silence the glide is heard in neither.
        runCommand("cd '" + temporary.getPath() +
                   "' && sox -D -n -r 48000 -e floating-point -b 32 -c 2 tone.wav synth 2 sine 440 sine 6000 vol 0.25 "
                   "pad 0.5 0 2>&1");
        const std::string lv2 = temporary.file("lv2");
        std::filesystem::create_directories(lv2);
        // The LV2 core bundle names the plug-ins' kinds, by which a crowded maker's are grouped.
        for (const char* bundle : { chain[0].bundle, chain[1].bundle, chain[2].bundle, "core.lv2" })
            std::filesystem::create_directory_symlink(std::string("/usr/lib/lv2/") + bundle, lv2 + "/" + bundle);
        lv2Path = std::make_unique<testsupport::EnvironmentScope>("LV2_PATH", lv2.c_str());
    }

    // The left side of the tone through lv2apply's chain of the plug-ins with their defaults.
    std::vector<double> lv2appliedChain() {
        std::string in = temporary.file("tone.wav");
        for (std::size_t i = 0; i < std::size(chain); ++i) {
            std::string source = in;
            if (!chain[i].stereo) {
                source = temporary.file("chain-in-" + std::to_string(i) + ".wav");
                runCommand("sox -D '" + in + "' -e floating-point -b 32 '" + source + "' remix 1 2>&1");
            }
            const std::string out = temporary.file("chain-" + std::to_string(i) + ".wav");
            runCommand("timeout 120 lv2apply -i '" + source + "' -o '" + out + "' " + chain[i].uri + " 2>&1");
            in = out;
        }
        const std::string left = temporary.file("chain-left.wav");
        runCommand("sox -D '" + in + "' -e floating-point -b 32 '" + left + "' remix 1 2>&1");
        return testsupport::soxSamples(left);
    }

    bool openChannelSettings() {
        int left = 0;
        int top = 0;
        if (!peer::waitUntil([&] { return findActiveCaption(left, top); })) return false;
        peer::click(left + insertsSwitchX, top + insertsSwitchY);
        return peer::waitUntil([] { return windowDrawn(settingsTitle); });
    }
    // The settings window's plug-in menu of the slot and its on switch.
    static bool slotViews(int slot, peer::ShownView& menu, peer::ShownView& on) {
        peer::ProgramState state;
        if (!state.ask()) return false;
        for (const peer::ShownWindow& window : state.getWindows()) {
            std::vector<peer::ShownView> views;
            if (window.title != settingsTitle || !peer::ProgramState::askViews(window.id, views)) continue;
            int menus = 0;
            for (std::size_t i = 0; i + 1 < views.size(); ++i) {
                if (views[i].className != "ZSPFXTypeMenu" || menus++ != slot) continue;
                menu = views[i];
                on = views[i + 1];
                return true;
            }
        }
        return false;
    }
    static std::string slotShows(int slot) {
        peer::ShownView menu;
        peer::ShownView on;
        return slotViews(slot, menu, on) ? menu.value : std::string("no slot");
    }
    static std::string switchShows(int slot) {
        peer::ShownView menu;
        peer::ShownView on;
        return slotViews(slot, menu, on) ? on.value : std::string("no switch");
    }
    // The plug-in through the slot's menu, then switched on with the slot's switch.
    bool runInSlot(int slot, const Chosen& plugin) {
        peer::ShownView menu;
        peer::ShownView on;
        if (!slotViews(slot, menu, on)) return fail("the slot");
        peer::click((menu.rect.left + menu.rect.right) / 2, (menu.rect.top + menu.rect.bottom) / 2);
        if (!clickText("LV2", menuBarHeight(), -1)) return fail("LV2 in the slot's menu");
        for (const char* item : plugin.path)
            if (!clickText(item, menuBarHeight(), -1)) return fail(item);
        if (!peer::waitUntil([&] { return slotShows(slot) == plugin.path.back(); })) return fail("the slot's plug-in");
        if (!slotViews(slot, menu, on)) return fail("the slot");
        peer::click((on.rect.left + on.rect.right) / 2, (on.rect.top + on.rect.bottom) / 2);
        return peer::waitUntil([&] { return switchShows(slot) == "On"; }) || fail("switched on");
    }

    std::unique_ptr<testsupport::EnvironmentScope> lv2Path;
};

}  // namespace reopenpeer

using reopenpeer::InsertPluginsReopenPeerTest;

TEST_F(InsertPluginsReopenPeerTest, ThreePackagesPluginsAreInTheirSlotsAfterReopeningAndMixAsLv2applysChain) {
    const std::vector<double> expected = lv2appliedChain();
    ASSERT_EQ(expected.size(), 120000u) << "lv2apply's chain";
    const std::string project = temporary.file("inserts");
    {
        peer::Program program;
        int left = 0;
        int top = 0;
        ASSERT_TRUE(projectWithStereoFile(program, "tone.wav", left, top)) << contentsOf(errors);
        ASSERT_TRUE(openChannelSettings()) << contentsOf(errors);
        for (std::size_t slot = 0; slot < std::size(reopenpeer::chain); ++slot)
            ASSERT_TRUE(runInSlot(static_cast<int>(slot), reopenpeer::chain[slot]))
                << reopenpeer::chain[slot].uri << "; " << contentsOf(errors);
        keep("insert-plugins-chosen.png");
        ASSERT_TRUE(choose({ "File", "Save As..." }));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Save As"); }));
        runCommand("xdotool type '" + project + "' && xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(project + ".tpr"); }));
        quit(program);
    }

    peer::Program again;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(again, project + ".tpr", left, top, temporary.getPath()));
    ASSERT_TRUE(choose({ "Edit", "Select", "All" }));
    const std::vector<double> mixdown = mixdownOfSelection("reopened.wav");
    ASSERT_EQ(mixdown.size(), expected.size()) << "the locators around the event; " << contentsOf(errors);
    const double againstChain = reopenpeer::largestDifference(mixdown, expected);
    EXPECT_LE(againstChain, reopenpeer::tolerance) << "the reopened project against lv2apply's chain";
    runCommand("sox -D '" + temporary.file("tone.wav") + "' -e floating-point -b 32 '" + temporary.file("left.wav") +
               "' remix 1 2>&1");
    EXPECT_GT(reopenpeer::largestDifference(mixdown, testsupport::soxSamples(temporary.file("left.wav"))), 0.05)
        << "the chain changes the tone";
    ASSERT_TRUE(openChannelSettings()) << contentsOf(errors);
    for (std::size_t slot = 0; slot < std::size(reopenpeer::chain); ++slot) {
        EXPECT_EQ(slotShows(static_cast<int>(slot)), reopenpeer::chain[slot].path.back()) << "slot " << slot + 1;
        EXPECT_EQ(switchShows(static_cast<int>(slot)), "On") << "slot " << slot + 1;
    }
    keep("insert-plugins-reopened.png");
    std::cout << "[ figure ] the reopened chain against lv2apply's: largest difference " << againstChain << " ("
              << 20.0 * std::log10(std::max(againstChain, 1e-300)) << " dB)\n";
    quit(again);
}
