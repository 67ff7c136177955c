#pragma once

// Where the parts of the program's transport panel show on the test's X server, found from
// the panel window's place and size.

#include "app/tests/ProgramPeer.h"
#include "sync/TransportWindowBuilder.h"
#include "testsupport/RunCommand.h"

#include <cstdint>
#include <cstdlib>
#include <map>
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
    // The pixels of the position display.
    std::vector<std::uint32_t> position(peer::Screenshot& shot) const {
        std::vector<std::uint32_t> pixels;
        if (!shot.take()) return pixels;
        for (int y = TransportWindowBuilder::timeDisplayTop; y < TransportWindowBuilder::timeDisplayBottom; ++y)
            for (int x = TransportWindowBuilder::timeDisplayLeft; x < TransportWindowBuilder::timeDisplayRight; ++x)
                pixels.push_back(shot.pixel(left + x, top + y));
        return pixels;
    }

    static constexpr int panelWidth { TransportWindowBuilder::cuts[7] };
};

}  // namespace peer
