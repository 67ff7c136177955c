// Preferences changed in the real program's Preferences dialog on an X server of the
// test's own, kept into the next run: "Show Timecode Subframes" (Transport page) and
// "Preload Waves Plugins on Startup" (ZSP page) are switched on and OK pressed; the
// settings file holds both after the program ends, and at the next start the shell
// plug-in in the program's plug-in folder is asked for its contents (the fixture's log
// shows the first content handed out), which the first start did not do, and the transport
// panel's position (a timecode at 30 fps) is written wider by its subframes than at the
// first start. Both settings are still there after the second run. The Audio page, shown
// first, offers "Snap to Zero Crossing".

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "app/tests/TransportPanelPlace.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "sync/TransportWindowBuilder.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/AFxManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The shell's first content handed out by the host: a preload asks for it.
constexpr const char* firstContentAsked { "host 2 1\n" };

class PreferencesRestartPeerTest : public peer::ProgramScreenTest {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        if (IsSkipped()) return;
        const std::string plugins = temporary.file("data") + "/Velmorant/Tarvex/" + AFxManager::pluginFolderName;
        std::filesystem::create_directories(plugins);
        std::filesystem::copy_file(ZSP_SHELL_FIXTURE, plugins + "/WaveShellFixture.so");
        fixtureLog = std::make_unique<testsupport::EnvironmentScope>("ZSP_FIXTURE_LOG", log.c_str());
    }

    bool makeProject(const std::string& file) {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return false;
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }
    void quit(peer::Program& program) {
        ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
        EXPECT_EQ(program.quitByKeys(), 0);
        EXPECT_EQ(contentsOf(errors).find("ERROR: AddressSanitizer"), std::string::npos) << contentsOf(errors);
    }
    // Clicks an entry of the preferences' page tree: black text on white.
    bool clickTreeEntry(const char* title) {
        const peer::TextProbe probe = peer::TextProbe::inColors(title, 0x000000, 0xFFFFFF);
        int x = 0;
        int y = 0;
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, 0, menuBarHeight() + 1); }))
            return false;
        peer::click(x + probe.getWidth() / 2, y + probe.getHeight() / 2);
        runCommand("sleep 0.5");
        return true;
    }
    // The width of the transport panel's position text, from its first to its last column of
    // the panel's light ink; the panel is opened when it is not up. -1 when it does not show.
    int positionTextWidth() {
        peer::TransportPanelPlace panel;
        if (!panel.find() && !choose({ "Transport", "Transport Panel" })) return -1;
        if (!peer::waitUntil([&] { return panel.find(); })) return -1;
        int width = -1;
        peer::waitUntil([&] {
            if (!screenshot()) return false;
            int first = -1;
            int last = -1;
            for (int x = TransportWindowBuilder::timeDisplayLeft + 4; x < TransportWindowBuilder::timeDisplayRight - 58;
                 ++x)
                for (int y = TransportWindowBuilder::timeDisplayTop + 2;
                     y < TransportWindowBuilder::timeDisplayBottom - 2; ++y)
                    if (lightInk(shot.pixel(panel.left + x, panel.top + y))) {
                        if (first < 0) first = x;
                        last = x;
                    }
            width = first < 0 ? -1 : last - first + 1;
            return width > 0;
        });
        return width;
    }
    static bool lightInk(std::uint32_t rgb) { return ((rgb >> 8) & 0xFF) > 0xA0 && (rgb & 0xFF) > 0xA0; }
    std::string logText() const { return std::filesystem::exists(log) ? contentsOf(log) : std::string(); }
    // The settings file's value of a key in a section, empty without one.
    std::string stored(const std::string& section, const std::string& key) const {
        const std::string settings = contentsOf(temporary.file("config") + "/Velmorant/user.reg");
        const std::size_t at = settings.find("\\" + section + "]");
        if (at == std::string::npos) return {};
        const std::size_t line = settings.find("\"" + key + "\"=", at);
        if (line == std::string::npos) return {};
        const std::size_t end = settings.find('\n', line);
        return settings.substr(line + key.size() + 3, end - line - key.size() - 3);
    }

    int withoutSubframes { -1 };
    const std::string projects { temporary.file("Projects") };
    const std::string log { temporary.file("fixture.log") };
    std::unique_ptr<testsupport::EnvironmentScope> fixtureLog;
};

}  // namespace

TEST_F(PreferencesRestartPeerTest, SwitchedOnInTheDialogTheyAreKeptAndTakeEffectAtTheNextStart) {
    const std::string file = projects + "/Song.tpr";
    ASSERT_TRUE(makeProject(file));
    {
        peer::Program program;
        int left = 0;
        int top = 0;
        ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));
        EXPECT_EQ(logText().find(firstContentAsked), std::string::npos) << "no preload before it is asked for";
        withoutSubframes = positionTextWidth();
        ASSERT_GT(withoutSubframes, 0) << "the transport panel's position";

        ASSERT_TRUE(choose({ "File", "Preferences..." })) << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] { return shows("^Preferences"); }));
        const peer::TextProbe zeroCrossing("Snap to Zero Crossing");
        EXPECT_TRUE(peer::waitUntil([&] {
            int x = 0;
            int y = 0;
            return screenshot() && shot.find(zeroCrossing, x, y, 0, menuBarHeight() + 1);
        })) << "the Audio page, shown first";
        for (const char* page : { "Transport", "ZSP" }) {
            ASSERT_TRUE(clickTreeEntry(page)) << page;
            const char* line =
                page == std::string("ZSP") ? "Preload Waves Plugins on Startup" : "Show Timecode Subframes";
            ASSERT_TRUE(clickText(line, menuBarHeight() + 1, -1)) << line;
            keep(std::string("preferences-") + page + ".png");
        }
        ASSERT_TRUE(clickText("OK", menuBarHeight() + 1, -1));
        ASSERT_TRUE(peer::waitUntil([] { return !shows("^Preferences"); }));
        ASSERT_NO_FATAL_FAILURE(quit(program));
    }
    EXPECT_EQ(stored("TTimeValue", "Show Timecode Subframes"), "\"1\"");
    EXPECT_EQ(stored("ZSP", "Preload Waves Shell"), "\"1\"");

    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, file, left, top));
    EXPECT_NE(logText().find(firstContentAsked), std::string::npos) << "the shell preloaded at the start";
    // Eleven characters become fourteen: "00:00:00:00" and "00:00:00:00:00".
    const int withSubframes = positionTextWidth();
    EXPECT_GT(withSubframes, withoutSubframes + withoutSubframes / 8)
        << "the position shows its subframes: " << withoutSubframes << " then " << withSubframes;
    keep("preferences-second-start.png");
    ASSERT_NO_FATAL_FAILURE(quit(program));
    EXPECT_EQ(stored("TTimeValue", "Show Timecode Subframes"), "\"1\"") << "kept through the second run";
    EXPECT_EQ(stored("ZSP", "Preload Waves Shell"), "\"1\"");
}
