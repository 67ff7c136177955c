// One running instance per user: the hand-over of a second start's path
// through the socket, and the folder rules that keep other users out.

#include "platform/win/tests/TestWindows.h"

#include "platform/win/InstanceChannel.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "testsupport/RuntimeFolder.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

    // Sends raw bytes as a second start would, and answers whether the running one acknowledged them.
    bool sendRaw(const std::string& bytes) {
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string path = runtime + "/" + InstanceChannel::folderName + "/Test.socket";
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(connection);
            return false;
        }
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

TEST_F(InstanceChannelTest, AFolderOthersMayEnterIsRefused) {
    const std::string folder = runtime + "/" + InstanceChannel::folderName;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    InstanceChannel channel;
    std::string error;
    EXPECT_EQ(channel.start("Test", "", error), InstanceChannel::Start::failed);
    EXPECT_NE(error.find("open to others"), std::string::npos) << error;
}

}  // namespace win::test
