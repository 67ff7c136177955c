#pragma once

// A test of the real program on an X server of its own (1280 by 800): a fresh folder
// whose homes the program uses, a file for its standard error, and screenshots of the
// server. A test is skipped when no X server can be started.

#include "app/tests/ProgramPeer.h"
#include "app/tests/ProgramState.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peer {

class ProgramScreenTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!xvfb.start(1280, 800, error)) GTEST_SKIP() << error;
        homes = std::make_unique<ProgramHomes>(temporary);
    }
    void TearDown() override { xvfb.stop(); }

    // Asked when used: at static initialisation the metrics may not be ready yet.
    static int menuBarHeight() { return win::SystemMetrics::get(win::SM_CYMENU, {}); }
    bool screenshot() { return shot.take(); }
    // The top-left of the active caption below the menu bar, as the program says it drew it:
    // the first in reading order of the windows whose caption is drawn active and that owe no
    // paint; false when none shows. `shot` then holds the screen as it showed afterwards.
    bool findActiveCaption(int& left, int& top) {
        ProgramState state;
        const ShownWindow* window = state.ask() ? state.activeCaptionBelow(menuBarHeight()) : nullptr;
        if (!window || !screenshot()) return false;
        left = window->caption.left;
        top = window->caption.top;
        return true;
    }
    // The drawn alert whose message holds the words; 0 for none.
    static std::uint32_t alertSaying(const std::string& words) {
        ProgramState state;
        if (!state.ask()) return 0;
        const std::vector<std::uint32_t> alerts = state.alertsSaying(words);
        return alerts.empty() ? 0 : alerts.front();
    }
    // The program no longer has the window (handles are never given twice).
    static bool windowGone(std::uint32_t window) {
        ProgramState state;
        return state.ask() && state.find(window) == nullptr;
    }
    // Whether the program has drawn a window of the title, shown, owing no paint.
    static bool windowDrawn(const std::string& title) {
        ProgramState state;
        if (!state.ask()) return false;
        for (const ShownWindow& window : state.getWindows())
            if (window.title == title && state.isDrawn(window)) return true;
        return false;
    }
    // Whether the program shows a menu, as it says; nullopt while it does not answer.
    static std::optional<bool> menuShown() {
        ProgramState state;
        if (!state.ask()) return std::nullopt;
        return state.showsMenu();
    }
    // Waits for the alert whose message holds the words, answers it with the keys and waits
    // for that alert to go: another alert in its place, as alike as it may look, is another.
    bool answerAlert(const std::string& words, const std::string& keys) {
        std::uint32_t alert = 0;
        if (!waitUntil([&] { return (alert = alertSaying(words)) != 0; })) return false;
        return pressUntil(keys, [&] { return windowGone(alert); });
    }
    // Whether a top-level window of the server has a title matching the pattern.
    static bool shows(const std::string& title) { return countWindowsNamed(title) > 0; }
    // Clicks the text where it shows in the rectangle (right and bottom -1: to the screen's
    // edge), once it shows at one place on two screenshots in a row (a menu may be shown
    // and then moved to fit the screen); the pointer rests on it first so that a menu sees
    // it arrive.
    bool clickText(const char* text, int left, int top, int right, int bottom) {
        const TextProbe probe(text);
        int x = 0;
        int y = 0;
        int seenX = -1;
        int seenY = -1;
        if (!waitUntil([&] {
                if (!screenshot() || !shot.find(probe, x, y, left, top, right, bottom)) return false;
                const bool still = x == seenX && y == seenY;
                seenX = x;
                seenY = y;
                return still;
            }))
            return false;
        testsupport::runCommand("xdotool mousemove " + std::to_string(x + probe.getWidth() / 2) + " " +
                                std::to_string(y + probe.getHeight() / 2) + " sleep 0.3 click 1");
        return true;
    }
    bool clickText(const char* text, int top, int bottom) { return clickText(text, 0, top, -1, bottom); }
    // Sends the keys once the program has the keyboard, and again while nothing they do
    // shows within half a minute (at most three times): a loaded machine may lose a key
    // sent while the program was making or taking down a window.
    bool pressUntil(const std::string& keys, const std::function<bool()>& done) {
        for (int tries = 0; tries < 3; ++tries) {
            if (!waitUntil(focusOnProgram)) return done();
            testsupport::runCommand("xdotool key " + keys);
            if (testsupport::waitUntil(done, std::chrono::seconds(30), std::chrono::milliseconds(100))) return true;
        }
        return done();
    }
    // A menu of the bar, then the items along its submenus.
    bool choose(std::initializer_list<const char*> path) {
        bool first = true;
        for (const char* item : path) {
            if (!(first ? clickText(item, 0, menuBarHeight()) : clickText(item, menuBarHeight(), -1))) return false;
            first = false;
        }
        return true;
    }
    // Starts the program on the project file and waits for its project window, whose
    // caption's top-left pixel it gives; a second on, the window takes input. The program
    // works in the folder given, else in the test's own.
    void startOnProject(Program& program, const std::string& file, int& left, int& top,
                        const std::string& folder = std::string()) {
        ASSERT_TRUE(program.start({ file }, errors, folder)) << testsupport::contentsOf(errors);
        ASSERT_TRUE(waitUntil([] { return shows("^Tarvex"); })) << testsupport::contentsOf(errors);
        ASSERT_TRUE(waitUntil([&] { return findActiveCaption(left, top) && top > 2 * menuBarHeight(); }))
            << testsupport::contentsOf(errors);
        ASSERT_TRUE(waitUntil(focusOnProgram)) << "the program takes the keys; " << testsupport::contentsOf(errors);
        testsupport::runCommand("sleep 1");
    }
    // Waits until the rectangle shows the same pixels on two screenshots a quarter of a second
    // apart, which leaves them in `shot`: on a loaded machine a window paints in pieces, and a
    // look taken to compare against later must be its finished one.
    bool settle(int left, int top, int right, int bottom) {
        Screenshot before;
        bool first = true;
        return waitUntil([&] {
            testsupport::runCommand("sleep 0.25");
            if (!screenshot()) return false;
            bool same = !first;
            for (int y = top; same && y < bottom; ++y)
                for (int x = left; same && x < right; ++x) same = shot.pixel(x, y) == before.pixel(x, y);
            first = false;
            before = shot;
            return same;
        });
    }
    // Kept beside the test for a person to look at.
    static void keep(const std::string& name) { testsupport::runCommand("import -window root " + name + " 2>&1"); }

    testsupport::XvfbServer xvfb;
    testsupport::TemporaryFolder temporary;
    const std::string errors { temporary.file("errors.txt") };
    std::unique_ptr<ProgramHomes> homes;
    Screenshot shot;
};

}  // namespace peer
