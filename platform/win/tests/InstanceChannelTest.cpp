// One running instance per user: the hand-over of a second start's path
// through the socket, and the folder rules that keep other users out.

#include "platform/win/tests/TestWindows.h"

#include "platform/win/InstanceChannel.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "testsupport/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using testsupport::RuntimeFolder;

namespace win::test {

namespace {

constexpr std::uint32_t handOverMessage = 0x0400 + 42;

class InstanceChannelTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        ASSERT_FALSE(runtime.empty());
        window = createTop(Rect { 0, 0, 100, 100 }, WS_POPUP);
    }

    std::string socketPath() const { return runtime + "/" + InstanceChannel::folderName + "/Test.socket"; }

    // A connection to the running instance, as a second start makes; -1 when none could be made.
    int connectRaw() const {
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(connection);
            return -1;
        }
        return connection;
    }

    // Sends raw bytes as a second start would, and answers whether the running one acknowledged them.
    bool sendRaw(const std::string& bytes) {
        const int connection = connectRaw();
        if (connection < 0) return false;
        send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        shutdown(connection, SHUT_WR);
        char answer = 0;
        const bool answered = recv(connection, &answer, 1, 0) == 1;
        close(connection);
        return answered;
    }

    const RuntimeFolder runtimeFolder;
    const std::string runtime { runtimeFolder.getPath() };
    WindowHandle window;
};

}  // namespace

TEST_F(InstanceChannelTest, ASecondStartHandsItsPathToTheRunningInstance) {
    InstanceChannel running;
    std::string error;
    ASSERT_EQ(running.start("Test", "", error), InstanceChannel::Start::first) << error;
    running.listen(window, handOverMessage);
    struct stat folder { };
    ASSERT_EQ(stat((runtime + "/velmorant").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    InstanceChannel second;
    EXPECT_EQ(second.start("Test", "/home/user/Songs/take 1.wav", error), InstanceChannel::Start::handedOver) << error;
    Message message;
    ASSERT_TRUE(system->peekMessage(message, window, handOverMessage, handOverMessage, PM_REMOVE))
        << "posted before the second start heard back";
    std::string text;
    ASSERT_TRUE(running.takeText(text));
    EXPECT_EQ(text, "/home/user/Songs/take 1.wav");
    EXPECT_FALSE(running.takeText(text));

    // Another program with another name is a first instance of its own.
    InstanceChannel other;
    EXPECT_EQ(other.start("Other", "", error), InstanceChannel::Start::first);
}

TEST_F(InstanceChannelTest, OnlyOneBoundedPathIsTaken) {
    InstanceChannel running;
    std::string error;
    ASSERT_EQ(running.start("Test", "", error), InstanceChannel::Start::first) << error;
    running.listen(window, handOverMessage);
    EXPECT_FALSE(sendRaw(std::string(InstanceChannel::maxTextLength + 1, 'a'))) << "longer than a path";
    EXPECT_FALSE(sendRaw(std::string("/a\0/b", 5))) << "a NUL inside";
    EXPECT_TRUE(sendRaw("")) << "nothing to open is answered";
    EXPECT_TRUE(sendRaw(std::string(InstanceChannel::maxTextLength, 'b')));
    std::string text;
    ASSERT_TRUE(running.takeText(text));
    EXPECT_EQ(text.size(), InstanceChannel::maxTextLength);
    EXPECT_FALSE(running.takeText(text));
}

// Connections that never send anything are served beside a real second
// start, which is answered at once instead of after theirs ran out.
TEST_F(InstanceChannelTest, SilentConnectionsKeepNoSecondStartWaiting) {
    InstanceChannel running;
    std::string error;
    ASSERT_EQ(running.start("Test", "", error), InstanceChannel::Start::first) << error;
    running.listen(window, handOverMessage);
    std::vector<int> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(connectRaw());
        ASSERT_GE(silent.back(), 0);
    }
    InstanceChannel second;
    EXPECT_EQ(second.start("Test", "/songs/late.wav", error), InstanceChannel::Start::handedOver) << error;
    std::string text;
    EXPECT_TRUE(running.takeText(text));
    EXPECT_EQ(text, "/songs/late.wav");
    for (const int connection : silent) close(connection);
}

// A start that stopped listening for the answer (it gave up waiting and said
// the path was not taken) has nothing opened by the running instance.
TEST_F(InstanceChannelTest, APathWhoseStartGaveUpIsNotKept) {
    InstanceChannel running;
    std::string error;
    ASSERT_EQ(running.start("Test", "", error), InstanceChannel::Start::first) << error;
    running.listen(window, handOverMessage);
    const int connection = connectRaw();
    ASSERT_GE(connection, 0);
    const std::string path = "/songs/abandoned.wav";
    ASSERT_EQ(send(connection, path.data(), path.size(), MSG_NOSIGNAL), static_cast<ssize_t>(path.size()));
    shutdown(connection, SHUT_RD);
    shutdown(connection, SHUT_WR);
    // The running instance closes its side once it has dealt with the path.
    pollfd closed { connection, POLLRDHUP, 0 };
    ASSERT_EQ(poll(&closed, 1, InstanceChannel::receiveTimeoutMs * 5), 1);
    close(connection);
    std::string text;
    EXPECT_FALSE(running.takeText(text)) << text;

    InstanceChannel second;
    EXPECT_EQ(second.start("Test", "/songs/next.wav", error), InstanceChannel::Start::handedOver) << error;
    ASSERT_TRUE(running.takeText(text));
    EXPECT_EQ(text, "/songs/next.wav");
}

// A running instance that never answers: the second start says so, and that
// the path will not be opened.
TEST_F(InstanceChannelTest, ASecondStartSaysWhenTheRunningInstanceDoesNotAnswer) {
    std::string folder;
    std::string error;
    ASSERT_TRUE(InstanceChannel::prepareFolder(folder, error)) << error;
    const int lockFile = open((folder + "/Test.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(lockFile, LOCK_EX), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);

    InstanceChannel second;
    EXPECT_EQ(second.start("Test", "/songs/stuck.wav", error), InstanceChannel::Start::failed);
    EXPECT_EQ(error, "the running instance did not answer in time and will not open the path");
    close(listening);
    close(lockFile);
}

// A folder planted where the channel's belongs is never used: the start says why and
// leaves it as it found it, with no lock or socket made in it or through it.
TEST_F(InstanceChannelTest, APlantedFolderIsRefusedAndLeftUntouched) {
    const std::string folder = runtime + "/" + InstanceChannel::folderName;
    const std::string elsewhere = runtime + "/elsewhere";
    struct Planting {
        const char* name;
        std::function<bool()> plant;
        const char* reason;
    };
    const Planting plantings[] = {
        { "open to others", [&] { return mkdir(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 0777) == 0; },
          "is open to others (mode 777)" },
        { "a link to a folder of the user's own",
          [&] { return mkdir(elsewhere.c_str(), 0700) == 0 && symlink(elsewhere.c_str(), folder.c_str()) == 0; },
          "is a symbolic link, not a folder" },
        { "another user's",
          [&] { return mkdir(folder.c_str(), 0700) == 0 && chown(folder.c_str(), getuid() + 1, -1) == 0; },
          "belongs to another user" },
    };
    for (const Planting& planting : plantings) {
        SCOPED_TRACE(planting.name);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        if (!planting.plant()) {
            // Giving a folder away takes the superuser.
            EXPECT_NE(getuid(), 0u) << std::strerror(errno);
            continue;
        }
        InstanceChannel channel;
        std::string error;
        EXPECT_EQ(channel.start("Test", "", error), InstanceChannel::Start::unavailable);
        EXPECT_NE(error.find(folder + " " + planting.reason), std::string::npos) << error;
        EXPECT_FALSE(channel.isRunningInstance());
        const std::string planted = std::filesystem::is_symlink(folder) ? elsewhere : folder;
        EXPECT_TRUE(std::filesystem::is_empty(planted)) << "nothing made in " << planted;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(elsewhere);
}

// A flood of starts while nobody takes the texts: the running instance keeps a bounded
// number, and every start beyond them hears that its text was refused.
TEST_F(InstanceChannelTest, TextsBeyondTheBoundAreRefusedToTheirStarts) {
    InstanceChannel running;
    std::string error;
    ASSERT_EQ(running.start("Test", "", error), InstanceChannel::Start::first) << error;
    running.listen(window, handOverMessage);
    for (std::size_t i = 0; i < InstanceChannel::maxWaitingTexts; ++i)
        ASSERT_TRUE(sendRaw("/songs/" + std::to_string(i) + ".tpr")) << i;
    InstanceChannel late;
    EXPECT_EQ(late.start("Test", "/songs/late.tpr", error), InstanceChannel::Start::failed);
    EXPECT_EQ(error, "the running instance refused the path and will not open it");
    std::string text;
    std::size_t kept = 0;
    while (running.takeText(text)) ++kept;
    EXPECT_EQ(kept, InstanceChannel::maxWaitingTexts);
    EXPECT_EQ(text, "/songs/" + std::to_string(InstanceChannel::maxWaitingTexts - 1) + ".tpr") << "the last kept";
    EXPECT_EQ(late.start("Test", "/songs/late.tpr", error), InstanceChannel::Start::handedOver) << error;
    EXPECT_TRUE(running.hasText()) << "taken texts make room";
}

}  // namespace win::test
