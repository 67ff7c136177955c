#include "platform/serial/SerialPort.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int fullLineWaitMs { 200 };
constexpr const char* pseudoTerminalFolder { "/dev/pts/" };

const std::array<const char*, SerialPort::portCount> standardPaths {
    "/dev/ttyS0",   "/dev/ttyS1",   "/dev/ttyS2",   "/dev/ttyS3",
    "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3",
};

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

std::array<std::string, SerialPort::portCount>& overridePaths() {
    static std::array<std::string, SerialPort::portCount> paths;
    return paths;
}

}  // namespace

SerialPort::~SerialPort() {
    close();
}

std::string SerialPort::portPath(int index) {
    if (index < 0 || index >= portCount) return {};
    std::lock_guard<std::mutex> guard(overrideLock());
    const std::string& given = overridePaths()[static_cast<std::size_t>(index)];
    return given.empty() ? standardPaths[static_cast<std::size_t>(index)] : given;
}

std::string SerialPort::portName(int index) {
    if (index < 0 || index >= portCount) return {};
    const std::string path(standardPaths[static_cast<std::size_t>(index)]);
    return path.substr(path.rfind('/') + 1);
}

void SerialPort::setPortPath(int index, const std::string& path) {
    if (index < 0 || index >= portCount) return;
    std::lock_guard<std::mutex> guard(overrideLock());
    overridePaths()[static_cast<std::size_t>(index)] = path;
}

bool SerialPort::open(const std::string& path) {
    close();
    descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    // Another program holding the line keeps it: the lock fails, or exclusive mode refuses a second open.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::ioctl(descriptor, TIOCEXCL) != 0 ||
        !configure(path.rfind(pseudoTerminalFolder, 0) == 0)) {
        close();
        return false;
    }
    return true;
}

bool SerialPort::configure(bool pseudoTerminal) {
    termios settings {};
    if (::tcgetattr(descriptor, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | PARENB | PARODD | CREAD | CLOCAL;
    // Parity is checked; a byte with a bad one is dropped.
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | PARMRK | IGNBRK);
    settings.c_iflag |= INPCK | IGNPAR;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, B38400) != 0 || ::cfsetospeed(&settings, B38400) != 0) return false;
    if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) {
        // A pseudo-terminal has no parity to generate: its driver drops the bit the first time
        // and refuses it on a later open. Only there is the line taken without it.
        if (!pseudoTerminal) return false;
        settings.c_cflag &= ~static_cast<tcflag_t>(PARENB);
        if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) return false;
    }
    ::tcflush(descriptor, TCIOFLUSH);
    driveRts();
    return true;
}

// RTS is raised while sending where the driver can do it (RS-485 mode), else it stays raised.
void SerialPort::driveRts() {
    serial_rs485 rs485 {};
    rs485.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    if (::ioctl(descriptor, TIOCSRS485, &rs485) == 0) return;
    int lines = TIOCM_RTS | TIOCM_DTR;
    ::ioctl(descriptor, TIOCMBIS, &lines);
}

void SerialPort::close() {
    if (descriptor < 0) return;
    ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
    descriptor = -1;
}

int SerialPort::read(std::uint8_t* buffer, int count) {
    if (descriptor < 0 || count <= 0) return 0;
    const ssize_t got = ::read(descriptor, buffer, static_cast<std::size_t>(count));
    return got > 0 ? static_cast<int>(got) : 0;
}

int SerialPort::write(const std::uint8_t* bytes, int count) {
    if (descriptor < 0 || count <= 0) return 0;
    int written = 0;
    while (written < count) {
        const ssize_t put = ::write(descriptor, bytes + written, static_cast<std::size_t>(count - written));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            // The line is full: wait a little for room, and give up when none comes.
            pollfd room { descriptor, POLLOUT, 0 };
            if (::poll(&room, 1, fullLineWaitMs) > 0) continue;
            break;
        }
        if (put <= 0) break;
        written += static_cast<int>(put);
    }
    ::tcdrain(descriptor);
    return written;
}
