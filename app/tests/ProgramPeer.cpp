#include "app/tests/ProgramPeer.h"

#include "app/tests/ProgramState.h"

#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <regex.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace peer {

ProgramHomes::ProgramHomes(const testsupport::TemporaryFolder& folder) {
    for (const auto& [variable, name] :
         { std::pair { "XDG_RUNTIME_DIR", "runtime" }, std::pair { "XDG_CONFIG_HOME", "config" },
           std::pair { "XDG_DATA_HOME", "data" }, std::pair { "XDG_STATE_HOME", "state" } }) {
        std::filesystem::create_directory(folder.file(name));
        scopes.push_back(std::make_unique<testsupport::EnvironmentScope>(variable, folder.file(name).c_str()));
    }
    std::filesystem::permissions(folder.file("runtime"), std::filesystem::perms::owner_all);
    scopes.push_back(std::make_unique<testsupport::EnvironmentScope>("TARVEX_PROBE_SOCKET",
                                                                     ProgramState::socketIn(folder.getPath()).c_str()));
}

ProgramHomes::~ProgramHomes() = default;

namespace {

// Room around the text on the surface it is drawn on for the probe.
constexpr int probeMargin = 4;
// The splash's title, shown while the program starts.
constexpr std::string_view splashTitlePrefix = "Initializing";

// A window may go between being listed and being asked for its name.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The name a window manager shows: the UTF-8 name, else the window's own.
std::string windowName(Display* display, Window window) {
    const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, utf8Name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == utf8 && format == 8) name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        if (!name.empty()) return name;
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) != 0 && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

int countNamedBelow(Display* display, Window parent, const regex_t& pattern) {
    Window root = None;
    Window above = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &above, &children, &count) == 0) return 0;
    int found = 0;
    for (unsigned int index = 0; index < count; ++index) {
        const std::string name = windowName(display, children[index]);
        if (!name.empty() && regexec(&pattern, name.c_str(), 0, nullptr, 0) == 0) ++found;
        found += countNamedBelow(display, children[index], pattern);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

std::vector<std::uint32_t> pointerPicture() {
    std::vector<std::uint32_t> picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return picture;
    int events = 0;
    int errors = 0;
    if (XFixesQueryExtension(display, &events, &errors)) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
            const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
            picture.reserve(count + 2);
            picture.push_back(image->width);
            picture.push_back(image->height);
            for (std::size_t i = 0; i < count; ++i) picture.push_back(static_cast<std::uint32_t>(image->pixels[i]));
            XFree(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

int countWindowsNamed(const std::string& pattern) {
    regex_t compiled;
    if (regcomp(&compiled, pattern.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) return 0;
    int found = 0;
    if (Display* display = XOpenDisplay(nullptr)) {
        XSync(display, False);
        const auto previous = XSetErrorHandler(ignoreXError);
        found = countNamedBelow(display, DefaultRootWindow(display), compiled);
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
    }
    regfree(&compiled);
    return found;
}

bool waitUntil(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, std::chrono::seconds(waitSeconds), std::chrono::milliseconds(100));
}

bool focusOnProgram() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    bool named = false;
    char* name = nullptr;
    if (focus != None && focus != PointerRoot && XFetchName(display, focus, &name) != 0 && name) {
        named = *name != '\0' && std::string_view(name).rfind(splashTitlePrefix, 0) != 0;
        XFree(name);
    }
    XCloseDisplay(display);
    return named;
}

void click(int x, int y, int count) {
    std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                 std::to_string(count) + " --delay 80 1")
                    .c_str());
}

std::uint32_t rgbOf(int colorIndex) {
    const std::uint32_t c = win::SystemMetrics::getColor(colorIndex);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TextProbe::TextProbe(const std::string& text, int textColor, int background) : text(text) {
    draw(DrawFont::systemFont(), rgbOf(textColor), rgbOf(background));
}

TextProbe TextProbe::inColors(const std::string& text, std::uint32_t textRgb, std::uint32_t paperRgb) {
    TextProbe probe;
    probe.text = text;
    probe.draw(DrawFont::systemFont(), textRgb, paperRgb);
    return probe;
}

TextProbe TextProbe::inFont(const std::string& text, const DrawLogFont& font, std::uint32_t textRgb,
                            std::uint32_t paperRgb) {
    TextProbe probe;
    probe.text = text;
    DrawFont drawn(font);
    probe.draw(&drawn, textRgb, paperRgb);
    return probe;
}

void TextProbe::draw(DrawFont* font, std::uint32_t textRgb, std::uint32_t paper) {
    const int textWidth = font->getTextWidth(text.c_str(), static_cast<int>(text.size()));
    const int textHeight = font->getMetrics().height;
    std::unique_ptr<DrawSurface> surface =
        DrawSurface::create(textWidth + 2 * probeMargin, textHeight + 2 * probeMargin);
    if (!surface) return;
    surface->fill(drawOpaque(paper));
    DrawContext context(surface.get());
    context.selectFont(font);
    context.setBkMode(DrawBkMode::transparent);
    context.setTextColor(textRgb);
    context.textOut(probeMargin, probeMargin, text.c_str(), static_cast<int>(text.size()));
    // The row where menus and buttons underline a mnemonic letter: the letter's own ink
    // there (a descender) is covered by the line, so it is not looked for.
    const int underlineRow = probeMargin + font->getMetrics().ascent + 1;
    int left = surface->getWidth();
    int top = surface->getHeight();
    std::vector<Ink> drawn;
    for (int y = 0; y < surface->getHeight(); ++y) {
        for (int x = 0; x < surface->getWidth(); ++x) {
            const std::uint32_t rgb = surface->getColor(x, y) & 0xFFFFFFu;
            if (rgb == paper) continue;
            drawn.push_back({ x, y, rgb });
            left = std::min(left, x);
            top = std::min(top, y);
            width = std::max(width, x + 1);
            height = std::max(height, y + 1);
        }
    }
    for (Ink& dot : drawn)
        if (dot.y != underlineRow) ink.push_back({ dot.x - left, dot.y - top, dot.rgb });
    width = drawn.empty() ? 0 : width - left;
    height = drawn.empty() ? 0 : height - top;
}

bool Screenshot::take() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes {};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, root, &attributes) != 0)
        image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    const bool taken = image && image->bits_per_pixel == 32;
    if (taken) {
        width = image->width;
        height = image->height;
        bytes.resize(static_cast<std::size_t>(width) * height * 3);
        const int redShift = std::countr_zero(image->red_mask);
        const int greenShift = std::countr_zero(image->green_mask);
        const int blueShift = std::countr_zero(image->blue_mask);
        unsigned char* out = bytes.data();
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t value = row[x];
                *out++ = static_cast<unsigned char>((value & image->red_mask) >> redShift);
                *out++ = static_cast<unsigned char>((value & image->green_mask) >> greenShift);
                *out++ = static_cast<unsigned char>((value & image->blue_mask) >> blueShift);
            }
        }
    }
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return taken;
}

std::uint32_t Screenshot::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t { bytes[at] } << 16) | (std::uint32_t { bytes[at + 1] } << 8) | bytes[at + 2];
}

int Screenshot::darkPixels(int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) count += (pixel(x, y) & 0xFF) < 0x40 && ((pixel(x, y) >> 8) & 0xFF) < 0x40;
    }
    return count;
}

bool Screenshot::findColor(std::uint32_t rgb, int top, int& x, int& y) const {
    for (int row = std::max(top, 0); row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (pixel(column, row) == rgb) {
                x = column;
                y = row;
                return true;
            }
    return false;
}

bool Screenshot::find(const TextProbe& probe, int& x, int& y, int left, int top, int right, int bottom) const {
    if (probe.getInk().empty()) return false;
    if (right < 0) right = width;
    if (bottom < 0) bottom = height;
    right = std::min(right, width) - probe.getWidth();
    bottom = std::min(bottom, height) - probe.getHeight();
    for (int atY = std::max(top, 0); atY <= bottom; ++atY) {
        for (int atX = std::max(left, 0); atX <= right; ++atX) {
            if (showsAt(probe, atX, atY)) {
                x = atX;
                y = atY;
                return true;
            }
        }
    }
    return false;
}

bool Screenshot::showsAt(const TextProbe& probe, int x, int y) const {
    for (const TextProbe::Ink& dot : probe.getInk()) {
        if (pixel(x + dot.x, y + dot.y) != dot.rgb) return false;
    }
    return true;
}

Program::~Program() {
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool Program::start(const std::vector<std::string>& arguments, const std::string& errors, const std::string& folder) {
    ended = false;
    status = 0;
    pid = fork();
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        dup2(file, STDOUT_FILENO);
        // The splash does not hold the program's start back under test.
        setenv("TARVEX_SPLASH_WAIT_MS", "0", 1);
        std::vector<char*> argv { executable.data() };
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    return pid > 0;
}

bool Program::running() {
    if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    return pid > 0 && !ended;
}

int Program::wait() {
    if (!waitUntil([&] { return !running(); })) {
        // Where a program that does not end is held shows in its threads' stacks.
        const std::string command =
            "timeout 120 gdb -nx -batch -p " + std::to_string(pid) +
            " -ex 'thread apply 1 bt 40' -ex 'thread apply all bt 25' 2>&1 | grep -E '^(Thread|#)' >&2";
        std::cerr << "the program did not end; its threads:\n" << std::flush;
        (void)!std::system(command.c_str());
        return -1;
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Program::quitByKeys() {
    for (int tries = 0; tries < 3 && running(); ++tries) {
        if (!waitUntil(focusOnProgram)) break;
        (void)!std::system("xdotool key ctrl+q");
        testsupport::waitUntil([&] { return !running(); }, std::chrono::seconds(30), std::chrono::milliseconds(100));
    }
    return wait();
}

bool Program::signal(int number) const {
    return pid > 0 && !ended && kill(pid, number) == 0;
}

}  // namespace peer
