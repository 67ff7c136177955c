// A test's questions to the running program: the lines that describe the windows, and the
// socket that answers a question at the GUI thread's next idle moment.

#include "platform/win/tests/TestWindows.h"

#include "platform/win/Messages.h"
#include "platform/win/ProbeChannel.h"
#include "platform/win/Styles.h"
#include "testsupport/TemporaryFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace win::test {

namespace {

class ProbeChannelTest : public WindowSystemTest {
protected:
    // The line of the window in the description, split at its tabs; empty when it is not there.
    std::vector<std::string> lineOf(WindowHandle window) const {
        std::istringstream lines(system->describeWindows());
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            std::string field;
            while (std::getline(split, field, '\t')) fields.push_back(field);
            if (fields.size() >= 2 && fields[1] == std::to_string(window.id)) return fields;
        }
        return {};
    }

    // Asks at the socket and gives the whole answer; empty when none came.
    static std::string ask(const std::string& path, const std::string& question) {
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        std::string answer;
        if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            send(connection, question.data(), question.size(), MSG_NOSIGNAL);
            char buffer[256];
            for (ssize_t got; (got = recv(connection, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(got));
        }
        close(connection);
        return answer;
    }

    // Runs the GUI thread's loop, as a program idling in it does, while the asker asks.
    std::string askWhileIdling(const std::string& path, const std::string& question) {
        std::atomic<bool> done { false };
        std::string answer;
        std::thread asker([&] {
            answer = ask(path, question);
            done = true;
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        Message message;
        while (!done && std::chrono::steady_clock::now() < limit) {
            while (system->peekMessage(message, {}, 0, 0, PM_REMOVE)) system->dispatchMessage(message);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        asker.join();
        return answer;
    }

    testsupport::TemporaryFolder folder;
};

}  // namespace

TEST_F(ProbeChannelTest, AWindowsLineTellsItsPlaceCaptionActivationAndOwedPaint) {
    // A frame holding a document window with a caption of ours, as the program's windows stand.
    const WindowHandle frame = createTop(Rect { 10, 20, 410, 320 }, WS_POPUP | WS_VISIBLE);
    const WindowHandle document = createChild(frame, Rect { 30, 40, 230, 190 }, WS_CAPTION | WS_VISIBLE);
    const WindowHandle control = createChild(document, Rect { 5, 5, 55, 25 }, WS_VISIBLE);
    system->setWindowText(document, "Two\twords");
    system->setActiveWindow(frame);
    system->sendMessage(document, WM_NCACTIVATE, 1, 0);
    system->invalidateRect(document, nullptr, true);

    const std::vector<std::string> frameLine = lineOf(frame);
    ASSERT_EQ(frameLine.size(), 9u);
    EXPECT_EQ(frameLine[0], "window");
    EXPECT_EQ(frameLine[2], "0") << "a top-level window has no parent";
    EXPECT_EQ(frameLine[4], plainClass);
    EXPECT_NE(frameLine[5].find('A'), std::string::npos) << "the active window";
    EXPECT_EQ(frameLine[6], "10,20,410,320");

    std::vector<std::string> line = lineOf(document);
    ASSERT_EQ(line.size(), 9u);
    EXPECT_EQ(line[2], std::to_string(frame.id));
    EXPECT_NE(line[5].find('s'), std::string::npos) << "shown";
    EXPECT_NE(line[5].find('a'), std::string::npos) << "its caption drawn active";
    EXPECT_NE(line[5].find('p'), std::string::npos) << "not painted yet";
    EXPECT_EQ(line[6], "40,60,240,210") << "on the screen";
    int left = 0, captionTop = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(line[7].c_str(), "%d,%d,%d,%d", &left, &captionTop, &right, &bottom), 4) << line[7];
    EXPECT_TRUE(left >= 40 && captionTop >= 60 && right <= 240 && bottom > captionTop && bottom < 210) << line[7];
    EXPECT_EQ(line[8], "Two\\twords") << "a tab in a title stays inside its field";
    EXPECT_EQ(lineOf(control)[7], "") << "a control without a caption";

    dispatchAll();
    EXPECT_EQ(lineOf(document)[5].find('p'), std::string::npos) << "painted";
    EXPECT_EQ(lineOf(control)[5].find('p'), std::string::npos) << "the control painted";
    system->showWindow(document, 0);
    EXPECT_EQ(lineOf(control)[5].find('s'), std::string::npos) << "hidden with its parent";

    system->destroyWindow(frame);
    EXPECT_TRUE(lineOf(document).empty());
}

TEST_F(ProbeChannelTest, AQuestionIsAnsweredAtTheGuiThreadsNextIdleMoment) {
    const std::string path = folder.file("probe.socket");
    ProbeChannel channel(*system);
    std::string error;
    std::thread::id answeredOn;
    ASSERT_TRUE(channel.open(
        path,
        [&](const std::string& question) {
            answeredOn = std::this_thread::get_id();
            return "answer to " + question + "\n";
        },
        error))
        << error;
    struct stat info { };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the user may ask";

    EXPECT_EQ(askWhileIdling(path, "windows\n"), "answer to windows\n");
    EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "answered on the GUI thread";
    EXPECT_EQ(askWhileIdling(path, "second\n"), "answer to second\n") << "one question after another";
    EXPECT_EQ(askWhileIdling(path, std::string(ProbeChannel::maxQuestionLength + 10, 'x') + "\n"), "")
        << "a question too long gets no answer";
}

TEST_F(ProbeChannelTest, AnEarlierRunsSocketIsReplacedButNoOtherFile) {
    const std::string path = folder.file("probe.socket");
    std::string error;
    {
        ProbeChannel earlier(*system);
        ASSERT_TRUE(earlier.open(
            path, [](const std::string&) { return std::string(); }, error))
            << error;
    }
    // A socket left behind as by a run that was killed.
    const int left = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(left);
    ProbeChannel channel(*system);
    EXPECT_TRUE(channel.open(
        path, [](const std::string&) { return std::string("here\n"); }, error))
        << error;
    EXPECT_EQ(askWhileIdling(path, "windows\n"), "here\n");

    const std::string document = folder.file("notes.txt");
    std::FILE* file = std::fopen(document.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("kept", file);
    std::fclose(file);
    ProbeChannel refused(*system);
    EXPECT_FALSE(refused.open(
        document, [](const std::string&) { return std::string(); }, error));
    struct stat info { };
    EXPECT_TRUE(stat(document.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 4)
        << "a file that is not a socket stays";
}

TEST_F(ProbeChannelTest, AGuiThreadThatNeverIdlesLeavesTheQuestionUnanswered) {
    const std::string path = folder.file("probe.socket");
    ProbeChannel channel(*system);
    std::string error;
    ASSERT_TRUE(channel.open(
        path, [](const std::string&) { return std::string("never\n"); }, error))
        << error;
    // Nothing takes a message here: the listener gives up after its wait, and says nothing.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(path, "windows\n"), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ProbeChannel::answerTimeoutMs));
    EXPECT_EQ(askWhileIdling(path, "windows\n"), "never\n") << "the channel answers again once the thread idles";
}

}  // namespace win::test
