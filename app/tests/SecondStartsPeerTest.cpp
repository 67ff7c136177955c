// Later starts of the real program on an X server of the test's own, and what the running
// program makes of them: a flood of 3,000 paths handed over through the instance socket,
// as `tarvex X.tpr` sends each, ends in one alert, after whose OK the menus answer; a fifo
// or a device named as the project gets the damaged-file alert at once, on the command line
// and from a second start; a runtime folder planted where the single-instance socket goes
// is never used, and the program says so in an alert and runs on; a start on another
// display says on its standard error which program on which display took it.

#include "app/tests/ProgramScreenTest.h"

#include "application/PApplication.h"
#include "platform/win/InstanceChannel.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::contentsOf;

namespace {

class SecondStartsPeerTest : public peer::ProgramScreenTest {
protected:
    // Starts the program with the arguments and waits until it answers with its frame.
    void startProgram(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(program.start(arguments, errors)) << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] { return shows("^Tarvex$"); })) << contentsOf(errors);
    }
    // The alerts the program shows, drawn or not yet.
    static int alertCount() {
        peer::ProgramState state;
        if (!state.ask()) return -1;
        int count = 0;
        for (const peer::ShownWindow& window : state.getWindows()) count += window.frameworkClass == "UAlert";
        return count;
    }
    // An alert with the words shows within seconds, once the program is up and waits for input:
    // a read that waits for ever would show none.
    static bool alertSoon(const std::string& words) {
        return testsupport::waitUntil([&] { return alertSaying(words) != 0; }, std::chrono::seconds(30),
                                      std::chrono::milliseconds(100));
    }
    // The File menu opens on a click and closes on Escape: the menu bar answers. The first
    // Escape closes the menu and leaves its title chosen; the second leaves the bar.
    bool menuAnswers() {
        if (!clickText("File", 0, menuBarHeight())) return false;
        if (!peer::waitUntil([] { return menuShown().value_or(false); })) return false;
        return pressUntil("Escape Escape", [] { return menuShown() == std::optional<bool>(false); });
    }
    void expectCleanEnd() {
        EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR: LeakSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    }

    peer::Program program;
};

}  // namespace

// Each start's path would have raised its alert inside the one before; now the program takes
// them one at a time between its messages and says their refusals together.
TEST_F(SecondStartsPeerTest, AFloodOfHandOversEndsInOneAlertAndTheMenusAnswerAfterItsOk) {
    constexpr int starts = 3000;
    startProgram({});
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << contentsOf(errors);
    int handedOver = 0;
    std::string error;
    for (int i = 0; i < starts; ++i) {
        // What a second start does with its command line (UController's start).
        win::InstanceChannel second;
        const std::string path = temporary.file("missing-" + std::to_string(10000 + i) + ".tpr");
        if (second.start(PApplication::programName, path, error) == win::InstanceChannel::Start::handedOver)
            ++handedOver;
    }
    EXPECT_EQ(handedOver, starts) << error;
    const std::string heading = "These " + std::to_string(starts) + " files could not be opened:";
    ASSERT_TRUE(peer::waitUntil([&] { return alertSaying(heading) != 0; })) << contentsOf(errors);
    EXPECT_TRUE(program.running());
    keep("second-starts-flood.png");
    EXPECT_EQ(alertCount(), 1) << "one alert for the whole flood";
    EXPECT_NE(alertSaying("Can not open project file \"missing-10000.tpr\" !"), 0u) << "the first refusal is named";
    EXPECT_NE(alertSaying("and " + std::to_string(starts - 10) + " more."), 0u);
    ASSERT_TRUE(answerAlert(heading, "Return")) << contentsOf(errors);
    EXPECT_FALSE(testsupport::waitUntil([] { return alertCount() != 0; }, std::chrono::seconds(3),
                                        std::chrono::milliseconds(100)))
        << "nothing more is said";
    EXPECT_TRUE(menuAnswers()) << contentsOf(errors);
    expectCleanEnd();
}

// Reading either would hold the program for ever: the fifo waits for a writer, /dev/zero
// never ends. Each run names one on the command line and hands the other over.
TEST_F(SecondStartsPeerTest, AFifoOrADeviceAsTheProjectGetsTheDamagedFileAlertAtOnce) {
    const std::string fifo = temporary.file("Pipe.tpr");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Run {
        std::string commandLine;
        std::string commandLineName;
        std::string handedOver;
        std::string handedOverName;
    };
    const Run runs[] = {
        { fifo, "Pipe.tpr", "/dev/zero", "zero" },
        { "/dev/zero", "zero", fifo, "Pipe.tpr" },
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.commandLine);
        startProgram({ run.commandLine });
        // The start-up opens the devices first, which may take long on a loaded machine.
        const std::string first = "Invalid project file \"" + run.commandLineName + "\" !";
        ASSERT_TRUE(answerAlert(first, "Return")) << "from the command line; " << contentsOf(errors);

        peer::Program second;
        const std::string secondErrors = temporary.file("second.txt");
        ASSERT_TRUE(second.start({ run.handedOver }, secondErrors));
        EXPECT_EQ(second.wait(), 0) << "handed over; " << contentsOf(secondErrors);
        const std::string next = "Invalid project file \"" + run.handedOverName + "\" !";
        EXPECT_TRUE(alertSoon(next)) << "from a second start; " << contentsOf(errors);
        ASSERT_TRUE(answerAlert(next, "Return")) << contentsOf(errors);
        EXPECT_TRUE(menuAnswers()) << contentsOf(errors);
        expectCleanEnd();
    }
}

// A start on another display hands its command line over to the program already running
// and ends; it says on its standard error which program took it and on which display that
// one shows its windows, as nothing shows on the display where it was started.
TEST_F(SecondStartsPeerTest, AStartOnAnotherDisplaySaysWhereItHandedOver) {
    startProgram({});
    const std::string firstDisplay = std::getenv("DISPLAY");
    const std::string secondErrors = temporary.file("second.txt");
    {
        testsupport::XvfbServer other;
        std::string why;
        ASSERT_TRUE(other.start(640, 480, why)) << why;
        ASSERT_NE(other.getDisplay(), firstDisplay);
        peer::Program second;
        ASSERT_TRUE(second.start({}, secondErrors));
        EXPECT_EQ(second.wait(), 0) << contentsOf(secondErrors);
    }
    const std::string said = contentsOf(secondErrors);
    EXPECT_NE(said.find("tarvex: handed over to the running Tarvex (process "), std::string::npos) << said;
    EXPECT_NE(said.find(" on display " + firstDisplay + ")"), std::string::npos) << said;
    expectCleanEnd();
}

namespace {

// A folder put where the program's single-instance socket goes, by someone else or by
// mistake, and the reason the program gives for not using it.
struct Planting {
    const char* name;
    // Plants the folder at the path; false when this user cannot.
    std::function<bool(const std::string& folder, const std::string& elsewhere)> plant;
    const char* reason;
};

const Planting plantings[] = {
    { "OpenToOthers",
      [](const std::string& folder, const std::string&) {
          return mkdir(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 0777) == 0;
      },
      "is open to others (mode 777)" },
    { "AnotherUsers",
      [](const std::string& folder, const std::string&) {
          constexpr uid_t nobody = 65534;
          return getuid() == 0 && mkdir(folder.c_str(), 0700) == 0 && chown(folder.c_str(), nobody, -1) == 0;
      },
      "belongs to another user" },
    { "ALink",
      [](const std::string& folder, const std::string& elsewhere) {
          return mkdir(elsewhere.c_str(), 0700) == 0 && symlink(elsewhere.c_str(), folder.c_str()) == 0;
      },
      "is a symbolic link, not a folder" },
};

class PlantedRuntimeFolderPeerTest : public SecondStartsPeerTest, public testing::WithParamInterface<Planting> { };

}  // namespace

// The program starts without its single-instance channel rather than end with no window,
// tells the user why, and leaves the planted folder as it found it.
TEST_P(PlantedRuntimeFolderPeerTest, ThePlantedFolderIsRefusedInAnAlertAndTheProgramRunsOn) {
    const std::string folder = temporary.file("runtime/") + win::InstanceChannel::folderName;
    const std::string elsewhere = temporary.file("elsewhere");
    if (!GetParam().plant(folder, elsewhere)) GTEST_SKIP() << "this user cannot plant it";
    startProgram({});
    const std::string warning =
        "Tarvex runs without its single-instance channel, because " + folder + " " + GetParam().reason;
    ASSERT_TRUE(peer::waitUntil([&] { return alertSaying(warning) != 0; })) << contentsOf(errors);
    keep(std::string("planted-runtime-folder-") + GetParam().name + ".png");
    EXPECT_NE(alertSaying("A file opened from outside now starts another copy of the program"), 0u);
    ASSERT_TRUE(answerAlert(warning, "Return")) << contentsOf(errors);
    EXPECT_TRUE(menuAnswers()) << "the program runs on; " << contentsOf(errors);
    const std::string planted = std::filesystem::is_symlink(folder) ? elsewhere : folder;
    EXPECT_TRUE(std::filesystem::is_empty(planted)) << "no lock or socket in " << planted;
    EXPECT_NE(contentsOf(errors).find("no single-instance channel"), std::string::npos) << "and its log says so";
    expectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Plantings, PlantedRuntimeFolderPeerTest, testing::ValuesIn(plantings),
                         [](const testing::TestParamInfo<Planting>& info) { return std::string(info.param.name); });
