#pragma once

// What the program's peer tests share: the program as a child process,
// screenshots of the test's X server, a line of text looked for on them as
// the window system draws it in menus, and xdotool clicks.

#include "platform/draw/DrawLogFont.h"
#include "platform/win/Metrics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class DrawFont;

namespace testsupport {
class EnvironmentScope;
class TemporaryFolder;
}  // namespace testsupport

namespace peer {

// Keeps the program's settings, data, crash log and socket in the test's folder while it lives.
class ProgramHomes {
public:
    explicit ProgramHomes(const testsupport::TemporaryFolder& folder);
    ~ProgramHomes();

private:
    std::vector<std::unique_ptr<testsupport::EnvironmentScope>> scopes;
};

// A loaded machine may be slow to start the program and to paint; every wait
// is for a condition, given this long.
constexpr int waitSeconds = 120;

bool waitUntil(const std::function<bool()>& condition);
// Whether the X server's input focus is on a named window other than the splash: keys
// typed now reach the program's windows, not the root window. A loaded machine may take
// a while from a window showing to the program taking the focus.
bool focusOnProgram();
// How many windows of the X server, at any depth, have a name the extended regular
// expression matches, letters of either case alike: what `xdotool search --name` finds,
// asked of the server in this process, since tests ask it many times a second.
int countWindowsNamed(const std::string& pattern);
void click(int x, int y, int count = 1);
// The pointer's picture as the X server shows it now: its width, its height, then its
// pixels row by row (ARGB); empty when it cannot be read. The window under the pointer
// decides it: its program's cursor.
std::vector<std::uint32_t> pointerPicture();
// A system colour (COLOR_*) as a screenshot shows it, 0xRRGGBB.
std::uint32_t rgbOf(int colorIndex);

// A line of text drawn the way menus draw it (the system font, one colour on
// another), or in the font a view draws its text in, and kept as the pixels its
// letters cover, so that a screenshot can be searched for it. Underlined
// mnemonics lie outside those pixels.
class TextProbe {
public:
    struct Ink {
        int x { 0 };
        int y { 0 };
        std::uint32_t rgb { 0 };
    };

    explicit TextProbe(const std::string& text, int textColor = win::COLOR_MENUTEXT, int background = win::COLOR_MENU);
    // Drawn in these colours (0xRRGGBB) instead of system colours: the text of lists and grids.
    static TextProbe inColors(const std::string& text, std::uint32_t textRgb, std::uint32_t paperRgb);
    // Drawn in the font and colours (0xRRGGBB) a view draws its text in: a dialog's labels
    // and fields take their face and height from the view's scheme, not from the menus.
    static TextProbe inFont(const std::string& text, const DrawLogFont& font, std::uint32_t textRgb,
                            std::uint32_t paperRgb);

    const std::string& getText() const { return text; }
    // Relative to the top-left of the covered pixels.
    const std::vector<Ink>& getInk() const { return ink; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    TextProbe() = default;
    void draw(DrawFont* font, std::uint32_t textRgb, std::uint32_t paperRgb);

    std::string text;
    std::vector<Ink> ink;
    int width { 0 };
    int height { 0 };
};

// The screen's pixels as 0xRRGGBB, read from the X server of DISPLAY. Tests poll the
// screen many times a second while they wait, so the pixels are fetched in this process
// rather than by a screenshot program started for each look.
class Screenshot {
public:
    bool take();
    std::uint32_t pixel(int x, int y) const;
    // Pixels in the rectangle darker than mid grey: text.
    int darkPixels(int left, int top, int right, int bottom) const;
    // The first pixel of the colour in reading order from row top on; false when none shows.
    bool findColor(std::uint32_t rgb, int top, int& x, int& y) const;
    // Where the probe's text shows (the top-left of its pixels) inside the
    // rectangle (right and bottom -1: to the screen's edge); false when nowhere.
    bool find(const TextProbe& probe, int& x, int& y, int left = 0, int top = 0, int right = -1, int bottom = -1) const;
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    bool showsAt(const TextProbe& probe, int x, int y) const;

    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> bytes;
};

// The program as a child process, its standard error and output kept in a
// file; it inherits the test's environment as it is when it starts.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Kills a program that is still running.
    ~Program();

    // In the folder given, else in the test's own.
    bool start(const std::vector<std::string>& arguments, const std::string& errors,
               const std::string& folder = std::string());
    // Another copy of the program in place of the build's (an installed one).
    void setExecutable(const std::string& path) { executable = path; }
    // The exit status once the program ended by itself within the wait; -1 otherwise.
    int wait();
    // Ctrl+Q once the program has the keys, and again while it has not ended within half
    // a minute (three times at most: a loaded machine may lose a key sent while a window
    // was being made or taken down); then the exit status as wait() gives it.
    int quitByKeys();
    bool signal(int number) const;
    // Whether the program has not ended yet. An ended program is reaped here (a process
    // that ended but was not waited for still takes signals), and wait() then answers its status.
    bool running();

private:
    std::string executable { TARVEX_PROGRAM };
    pid_t pid { -1 };
    bool ended { false };
    int status { 0 };
};

}  // namespace peer
