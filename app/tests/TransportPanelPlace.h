#pragma once

// Where the parts of the program's transport panel show on the test's X server, found from
// the panel window's place and size.

#include "app/tests/ProgramPeer.h"
#include "app/tests/ProgramState.h"
#include "sync/TransportWindow.h"
#include "sync/TransportWindowBuilder.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace peer {

// The transport panel with every part showing: where its buttons are on the screen,
// from the window's place and size (the client area sits at the bottom, bordered alike on
// the other three sides).
struct TransportPanelPlace {
    int left { 0 };
    int top { 0 };
    static constexpr int gotoEndButton { 3 };
    static constexpr int stopButton { 4 };
    static constexpr int startButton { 5 };

    bool find() {
        std::istringstream geometry(
            testsupport::runCommand("xdotool search --name '^Transport$' getwindowgeometry --shell 2>/dev/null"));
        std::map<std::string, int> values;
        for (std::string line; std::getline(geometry, line);)
            if (const auto equals = line.find('='); equals != std::string::npos && line.find("WINDOW") != 0)
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        if (values.count("WIDTH") == 0 || values["WIDTH"] < panelWidth) return false;
        const int border = (values["WIDTH"] - panelWidth) / 2;
        left = values["X"] + border;
        top = values["Y"] + values["HEIGHT"] - TransportWindowBuilder::panelHeight - border;
        return true;
    }
    // A click on the button of the main section's row (0: return to zero ... 6: record).
    std::string click(int button) const {
        // The row starts below the position display's left edge, its switches 2 pixels apart.
        const int x = left + TransportWindowBuilder::timeDisplayLeft +
                      button * (TransportWindowBuilder::switchWidth + 2) + TransportWindowBuilder::switchWidth / 2;
        const int y = top + TransportWindowBuilder::timeDisplayBottom + 2 + TransportWindowBuilder::switchHeight / 2;
        return " mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    }
    // The locators section follows the panel's left edge: a point on the hours (or bars)
    // field of each locator field, where typing starts, the punch switches, and a point of
    // the panel's ground right of the cycle and punch switches.
    static constexpr int locatorsLeft { TransportWindowBuilder::cuts[1] };
    static constexpr int locatorFieldX { locatorsLeft + 4 + 8 };
    static constexpr int leftLocatorY { 30 };
    static constexpr int rightLocatorY { 48 };
    static constexpr int punchInX { locatorsLeft + 30 + TransportWindowBuilder::switchWidth / 2 };
    static constexpr int punchOutX { locatorsLeft + 56 + TransportWindowBuilder::switchWidth / 2 };
    static constexpr int punchY { 4 + TransportWindowBuilder::switchHeight / 2 };
    static constexpr int groundX { locatorsLeft + 106 };
    static constexpr int groundY { 10 };
    // The position display's hours field, and the format menu beside the display.
    static constexpr int positionFieldX { TransportWindowBuilder::timeDisplayLeft + 4 + 10 };
    static constexpr int formatX { TransportWindowBuilder::timeDisplayRight - 28 };
    static constexpr int displayY {
        (TransportWindowBuilder::timeDisplayTop + TransportWindowBuilder::timeDisplayBottom) / 2
    };

    // A click on the panel's own ground brings it to the front: a click on a control of a
    // panel in the back may only do that.
    bool focus() const {
        peer::click(left + groundX, top + groundY);
        return peer::waitUntil([] {
            return testsupport::runCommand("xdotool getwindowfocus getwindowname 2>/dev/null") == "Transport\n";
        });
    }
    // Picks the format from the panel's format menu by its underlined letter (the menu gives
    // each item the first letter no item above it took: "Samples" has the a), once the
    // program says the menu shows; a pixel of the screen may still show the menu after it
    // closed, or not yet when it opened.
    bool chooseFormat(const std::string& keys) const {
        if (!focus()) return false;
        peer::click(left + formatX, top + displayY);
        if (!peer::waitUntil([] { return shownMenu() == true; })) return false;
        // A letter other items share only moves the highlight onto the next of them: Return
        // then takes it.
        testsupport::runCommand("xdotool key " + keys);
        const auto closed = [] { return shownMenu() == false; };
        if (testsupport::waitUntil(closed, std::chrono::seconds(3), std::chrono::milliseconds(100))) return true;
        testsupport::runCommand("xdotool key Return");
        return peer::waitUntil(closed);
    }
    // Types the text into the time field at x, y of the panel, as the field shows its text,
    // and confirms it; false when the panel did not take the keys.
    bool typeTime(int x, int y, const std::string& text) const {
        if (!focus()) return false;
        peer::click(left + x, top + y);
        // In double quotes: the film formats' feet mark is a single quote.
        testsupport::runCommand("xdotool sleep 0.5 type --delay 80 -- \"" + text + "\"");
        testsupport::runCommand("xdotool sleep 0.3 key Return sleep 0.5");
        return true;
    }

    // The pixels of the position display.
    std::vector<std::uint32_t> position(peer::Screenshot& shot) const {
        std::vector<std::uint32_t> pixels;
        if (!shot.take()) return pixels;
        for (int y = TransportWindowBuilder::timeDisplayTop; y < TransportWindowBuilder::timeDisplayBottom; ++y)
            for (int x = TransportWindowBuilder::timeDisplayLeft; x < TransportWindowBuilder::timeDisplayRight; ++x)
                pixels.push_back(shot.pixel(left + x, top + y));
        return pixels;
    }

    // The pixels of a switch of the main section's row (as click numbers them).
    std::vector<std::uint32_t> switchFace(peer::Screenshot& shot, int button) const {
        const int x = TransportWindowBuilder::timeDisplayLeft + button * (TransportWindowBuilder::switchWidth + 2);
        const int y = TransportWindowBuilder::timeDisplayBottom + 2;
        return area(shot, x, y, x + TransportWindowBuilder::switchWidth, y + TransportWindowBuilder::switchHeight);
    }
    // The pixels of the status text of the master and sync section.
    std::vector<std::uint32_t> status(peer::Screenshot& shot) const {
        return area(shot, statusLeft, statusTop, statusLeft + statusWidth, statusTop + statusHeight);
    }

    static constexpr int panelWidth { TransportWindowBuilder::cuts[7] };
    static constexpr int statusLeft { TransportWindowBuilder::cuts[TransportWindow::masterSync + 1] + 30 };
    static constexpr int statusTop { 4 };
    static constexpr int statusWidth { 59 };
    static constexpr int statusHeight { 16 };

private:
    // The pixels of the rectangle, from the panel's top-left corner; none without a screenshot.
    std::vector<std::uint32_t> area(peer::Screenshot& shot, int fromX, int fromY, int toX, int toY) const {
        std::vector<std::uint32_t> pixels;
        if (!shot.take()) return pixels;
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x) pixels.push_back(shot.pixel(left + x, top + y));
        return pixels;
    }
    // Whether the program shows a menu, as it says; nullopt while it does not answer.
    static std::optional<bool> shownMenu() {
        ProgramState state;
        if (!state.ask()) return std::nullopt;
        return state.showsMenu();
    }
};

}  // namespace peer
