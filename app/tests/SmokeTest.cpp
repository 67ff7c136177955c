// The program itself on a real X server (an Xvfb of the test's own), driven
// with xdotool and looked at with screenshots: it starts with its frame and
// menu bar, a menu chosen with the mouse opens a document window, a second
// start hands its path to the running program, and Quit ends it cleanly.

#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::TemporaryFolder;
using testsupport::XvfbServer;

namespace {

// A loaded machine may be slow to start the program and to paint; every wait
// is for a condition, given this long.
constexpr int waitSeconds = 60;
constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
// What the window system draws: the bar strip, a child's frame and caption,
// the MDI client's sunken edge.
const int menuHeight = win::SystemMetrics::get(win::SM_CYMENU, {});
const int captionHeight = win::SystemMetrics::get(win::SM_CYCAPTION, {});
const int frameWidth = win::SystemMetrics::get(win::SM_CXFRAME, {});
const int clientEdge = win::SystemMetrics::get(win::SM_CXEDGE, {});
constexpr int popupBorder = 3;
// The program's first document window and the step to the next one.
constexpr int firstDocument = 20;
constexpr int documentStep = 24;

bool waitUntil(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, std::chrono::seconds(waitSeconds), std::chrono::milliseconds(100));
}

// The screen's pixels as 0xRRGGBB, read from ImageMagick's PPM.
class Screenshot {
public:
    bool take(const std::string& path) {
        if (std::system(("import -window root -depth 8 ppm:" + path + " 2>/dev/null").c_str()) != 0) return false;
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> width >> height >> maxValue;
        in.get();
        if (magic != "P6" || maxValue != 255) return false;
        bytes.resize(static_cast<std::size_t>(width) * height * 3);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return in.good();
    }
    std::uint32_t pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return (std::uint32_t { bytes[at] } << 16) | (std::uint32_t { bytes[at + 1] } << 8) | bytes[at + 2];
    }
    // Pixels in the rectangle darker than mid grey: text.
    int darkPixels(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                count += (pixel(x, y) & 0xFF) < 0x40 && ((pixel(x, y) >> 8) & 0xFF) < 0x40;
        }
        return count;
    }

private:
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> bytes;
};

std::uint32_t rgbOf(int colorIndex) {
    const std::uint32_t c = win::SystemMetrics::getColor(colorIndex);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The program as a child process, its standard error kept in a file.
class Program {
public:
    bool start(const std::vector<std::string>& arguments, const std::string& errors) {
        pid = fork();
        if (pid == 0) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(file, STDERR_FILENO);
            dup2(file, STDOUT_FILENO);
            std::vector<char*> argv { const_cast<char*>(TARVEX_PROGRAM) };
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(TARVEX_PROGRAM, argv.data());
            _exit(127);
        }
        return pid > 0;
    }
    // The exit status once the program ended by itself within the wait; -1 otherwise.
    int wait() {
        int status = 0;
        const bool ended = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    pid_t pid { -1 };
};

void click(int x, int y, int count = 1) {
    std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                 std::to_string(count) + " --delay 80 1")
                    .c_str());
}

class SmokePeerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!xvfb.start(screenWidth, screenHeight, error)) GTEST_SKIP() << error;
        ASSERT_FALSE(folder.empty());
        // The program's settings, data and socket stay in the test's folder.
        for (const auto& [variable, name] :
             { std::pair { "XDG_RUNTIME_DIR", "runtime" }, std::pair { "XDG_CONFIG_HOME", "config" },
               std::pair { "XDG_DATA_HOME", "data" } }) {
            std::filesystem::create_directory(temporary.file(name));
            homes.push_back(std::make_unique<EnvironmentScope>(variable, temporary.file(name).c_str()));
        }
        std::filesystem::permissions(temporary.file("runtime"), std::filesystem::perms::owner_all);
    }

    void TearDown() override { xvfb.stop(); }

    bool screenshot(Screenshot& shot) { return shot.take(folder + "/screen.ppm"); }

    // The first pixel row and column of the MDI client's client area.
    int clientLeft() const { return clientEdge; }
    int clientTop() const { return menuHeight + clientEdge; }
    // A point on the caption of the program's document window number index.
    int captionX(int index) const { return clientLeft() + firstDocument + documentStep * index + 200; }
    int captionY(int index) const { return clientTop() + firstDocument + documentStep * index - captionHeight / 2 - 1; }
    // The middle of entry index of the File menu (separators count as entries).
    int fileEntryY(int items, int separators) const {
        return menuHeight + popupBorder + items * menuHeight + separators * (menuHeight / 2) + menuHeight / 2;
    }

    XvfbServer xvfb;
    TemporaryFolder temporary;
    const std::string folder { temporary.getPath() };
    // The program's folders, named for the test's children while it runs.
    std::vector<std::unique_ptr<EnvironmentScope>> homes;
};

}  // namespace

TEST_F(SmokePeerTest, TheProgramShowsItsFrameOpensDocumentsTakesASecondStartAndQuits) {
    Program program;
    const std::string errors = folder + "/errors.txt";
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
        << contentsOf(errors);

    // The frame with its menu bar: the strip in the menu colour with the titles on it.
    Screenshot shot;
    EXPECT_TRUE(waitUntil([&] {
        return screenshot(shot) && shot.pixel(600, menuHeight / 2) == rgbOf(win::COLOR_MENU) &&
               shot.darkPixels(0, 0, 30, menuHeight) > 10;
    })) << "the menu bar";

    // File, then New: the menu opens under its title and New opens a document window.
    click(12, menuHeight / 2);
    EXPECT_TRUE(waitUntil([&] {
        return screenshot(shot) && shot.darkPixels(10, menuHeight + 4, 60, fileEntryY(1, 0)) > 10;
    })) << "the File menu";
    click(30, fileEntryY(0, 0));
    EXPECT_TRUE(waitUntil([&] {
        return screenshot(shot) && shot.pixel(captionX(0), captionY(0)) == rgbOf(win::COLOR_ACTIVECAPTION);
    })) << "the document window's active caption";

    // A second start with a path hands it over and ends; the running program opens it.
    Program second;
    const std::string document = folder + "/notes.txt";
    ASSERT_TRUE(second.start({ document }, folder + "/second.txt"));
    EXPECT_EQ(second.wait(), 0) << contentsOf(folder + "/second.txt");
    EXPECT_TRUE(waitUntil([&] {
        return screenshot(shot) && shot.pixel(captionX(1), captionY(1)) == rgbOf(win::COLOR_ACTIVECAPTION);
    })) << "the handed-over document's window";
    // Maximised, the window names its document in the frame's title.
    click(captionX(1), captionY(1), 2);
    EXPECT_TRUE(waitUntil([] { return !runCommand("xdotool search --name 'notes\\.txt' 2>/dev/null").empty(); }))
        << runCommand("xdotool search --name Tarvex getwindowname %@ 2>/dev/null");

    // File, then Quit ends the program cleanly.
    click(12, menuHeight / 2);
    EXPECT_TRUE(
        waitUntil([&] { return screenshot(shot) && shot.darkPixels(10, menuHeight + 4, 60, fileEntryY(1, 0)) > 10; }));
    click(30, fileEntryY(6, 2));
    EXPECT_EQ(program.wait(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR: LeakSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}

// Quitting right after a second start handed over its path ends the program
// with status 0, every time and either way: from the File menu, and by
// another client destroying the frame's window (as xkill or a tool's
// "close" does), where the X errors about the gone window are only reported.
TEST_F(SmokePeerTest, QuittingAfterAHandOverEndsCleanlyTenTimesInARow) {
    struct Way {
        const char* name;
        std::function<void()> quit;
        bool xErrorsExpected;
    };
    const Way ways[] = {
        { "File, Quit",
          [this] {
              Screenshot shot;
              click(12, menuHeight / 2);
              EXPECT_TRUE(waitUntil([&] {
                  return screenshot(shot) && shot.darkPixels(10, menuHeight + 4, 60, fileEntryY(1, 0)) > 10;
              })) << "the File menu";
              click(30, fileEntryY(6, 2));
          },
          false },
        { "the frame destroyed by another client", [] { runCommand("xdotool search --name '^Tarvex$' windowclose"); },
          true },
    };
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        const Way& way = ways[round % std::size(ways)];
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << way.name);
        Program program;
        const std::string errors = folder + "/errors-" + std::to_string(round) + ".txt";
        ASSERT_TRUE(program.start({}, errors));
        ASSERT_TRUE(waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
            << contentsOf(errors);
        Program second;
        ASSERT_TRUE(second.start({ folder + "/handed.txt" }, folder + "/second.txt"));
        ASSERT_EQ(second.wait(), 0) << contentsOf(folder + "/second.txt");
        Screenshot shot;
        EXPECT_TRUE(waitUntil([&] {
            return screenshot(shot) && shot.pixel(captionX(0), captionY(0)) == rgbOf(win::COLOR_ACTIVECAPTION);
        })) << "the handed-over document's window";
        way.quit();
        EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("X Error of failed request"), std::string::npos) << output;
        if (!way.xErrorsExpected) {
            EXPECT_EQ(output.find("X error"), std::string::npos) << output;
        }
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR: LeakSanitizer"), std::string::npos) << output;
    }
}

TEST_F(SmokePeerTest, WithoutADisplayTheProgramSaysSoAndFails) {
    Program program;
    const std::string errors = folder + "/errors.txt";
    {
        const EnvironmentScope noDisplay("DISPLAY", nullptr);
        ASSERT_TRUE(program.start({}, errors));
    }
    EXPECT_EQ(program.wait(), 1);
    const std::string output = contentsOf(errors);
    EXPECT_NE(output.find("xvfb-run"), std::string::npos) << output;
    EXPECT_EQ(output.find('\n'), output.rfind('\n')) << "one line: " << output;
}
