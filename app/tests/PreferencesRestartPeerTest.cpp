// Preferences changed in the real program's Preferences dialog on an X server of the
// test's own, kept into the next run: "Show Timecode Subframes" (Transport page) and
// "Preload Waves Plugins on Startup" (ZSP page) are switched on and OK pressed; the
// settings file holds both after the program ends, and at the next start the shell
// plug-in in the program's plug-in folder is asked for its contents (the fixture's log
// shows the first content handed out), which the first start did not do. Both settings
// are still there after the second run. The Audio page, shown first, offers "Snap to Zero
// Crossing".

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/AFxManager.h"

#include <gtest/gtest.h>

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
    // Kept for a person to look at: the transport panel's time fields show their subframes now
    // (the time texts themselves are checked in the transport's own tests).
    keep("preferences-second-start.png");
    ASSERT_NO_FATAL_FAILURE(quit(program));
    EXPECT_EQ(stored("TTimeValue", "Show Timecode Subframes"), "\"1\"") << "kept through the second run";
    EXPECT_EQ(stored("ZSP", "Preload Waves Shell"), "\"1\"");
}
