// The serial line on a pseudo-terminal pair: stty reads back the line settings,
// bytes pass both ways without waiting, and a line held elsewhere is refused.

#include "platform/serial/SerialPort.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The master side of a pseudo-terminal and the path of its other side.
class PtyPair {
public:
    PtyPair() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        if (const char* name = ::ptsname(master)) path = name;
    }
    ~PtyPair() {
        if (master >= 0) ::close(master);
    }
    std::vector<std::uint8_t> drain() const {
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[64];
        for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        return bytes;
    }

    int master { -1 };
    std::string path;
};

TEST(SerialPortPeer, SttyReadsBack38400EightOddOneAndNoFlowControl) {
    PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    SerialPort port;
    ASSERT_TRUE(port.open(pty.path));
    const std::string settings = testsupport::runCommand("stty -a -F " + pty.path);
    ASSERT_FALSE(settings.empty());
    // A pseudo-terminal's driver clears the parity enable bit whatever is asked (it has no
    // parity to generate); the odd parity itself and the parity check are kept.
    for (const char* expected : { "speed 38400 baud", " cs8", " parodd", " -cstopb", " -ixon", " -ixoff", " -crtscts",
                                  " -icanon", " -echo", " inpck" })
        EXPECT_NE((" " + settings).find(expected), std::string::npos) << expected << " in\n" << settings;
}

TEST(SerialPortPeer, BytesPassBothWaysAndReadsNeverWait) {
    PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.path));
    std::uint8_t buffer[16] {};
    EXPECT_EQ(port.read(buffer, sizeof buffer), 0) << "nothing there: at once";
    const std::uint8_t request[] { 0x61, 0x0C, 0x03, 0x70 };
    EXPECT_EQ(port.write(request, sizeof request), 4);
    EXPECT_EQ(pty.drain(), std::vector<std::uint8_t>(request, request + 4));
    const std::uint8_t reply[] { 0x10, 0x01, 0x11 };
    ASSERT_EQ(::write(pty.master, reply, sizeof reply), 3);
    int got = 0;
    for (int attempt = 0; attempt < 1000 && got < 3; ++attempt) got += port.read(buffer + got, 16 - got);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + got), std::vector<std::uint8_t>(reply, reply + 3));
}

TEST(SerialPortPeer, ALineHeldElsewhereIsRefused) {
    PtyPair pty;
    const int holder = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    SerialPort port;
    EXPECT_FALSE(port.open(pty.path));
    EXPECT_FALSE(port.isOpen());
    ::close(holder);
    ASSERT_TRUE(port.open(pty.path));
    SerialPort second;
    EXPECT_FALSE(second.open(pty.path)) << "one opener at a time";
    port.close();
    EXPECT_TRUE(second.open(pty.path)) << "set up again after a close";
    EXPECT_FALSE(SerialPort().open("/dev/no-such-line"));
}

TEST(SerialPortPeer, ThePortTableHasEightLinesATestCanRedirect) {
    EXPECT_EQ(SerialPort::portPath(0), "/dev/ttyS0");
    EXPECT_EQ(SerialPort::portPath(7), "/dev/ttyUSB3");
    EXPECT_EQ(SerialPort::portPath(8), "");
    EXPECT_EQ(SerialPort::portName(4), "ttyUSB0");
    SerialPort::setPortPath(2, "/dev/pts/77");
    EXPECT_EQ(SerialPort::portPath(2), "/dev/pts/77");
    SerialPort::setPortPath(2, "");
    EXPECT_EQ(SerialPort::portPath(2), "/dev/ttyS2");
}

}  // namespace
