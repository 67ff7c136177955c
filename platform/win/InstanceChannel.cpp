#include "platform/win/InstanceChannel.h"

#include "platform/win/DescriptorWait.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace win {

struct InstanceChannel::Connection {
    int socket { -1 };
    std::string text;
    std::int64_t deadline { 0 };
};

namespace {

constexpr const char* socketSuffix = ".socket";
constexpr const char* lockSuffix = ".lock";
constexpr char acknowledgement = '1';
constexpr int connectRetryMs = 50;
constexpr const char* refusedText = "the running instance refused the path and will not open it";
constexpr const char* unansweredText = "the running instance did not answer in time and will not open the path";

// A folder the user alone owns and may enter; made when missing. lstat, not stat: a
// link planted in its place is refused, not followed.
bool privateFolder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (lstat(path.c_str(), &info) != 0) {
        error = "cannot look at " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        error = path + " is a symbolic link, not a folder";
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    if (info.st_uid != getuid()) {
        error = path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
        error = path + " is open to others (mode " + mode + ")";
        return false;
    }
    return true;
}

bool fitsSocketAddress(const std::string& path) {
    return path.size() < sizeof(sockaddr_un::sun_path);
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The running instance may still be starting: its socket comes a moment after
// its lock, and its queue of connections may be full for a moment.
int connectBy(const std::string& path, std::int64_t deadline) {
    const sockaddr_un address = addressOf(path);
    for (;;) {
        const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (connection >= 0 && connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return connection;
        if (connection >= 0) close(connection);
        if (steadyMilliseconds() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(connectRetryMs));
    }
}

bool sendAll(int connection, const std::string& text, std::int64_t deadline) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t written = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitForDescriptor(connection, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

enum class Answer { taken, refused, none };

// Closing the reading side before the last look makes the listener's answer
// fail if it comes later: then it drops the text, as this start reports.
Answer awaitAnswer(int connection, std::int64_t deadline) {
    const bool ready = waitForDescriptor(connection, POLLIN, deadline);
    if (!ready) shutdown(connection, SHUT_RD);
    char answer = 0;
    ssize_t got = 0;
    do {
        got = recv(connection, &answer, 1, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got == 1) return answer == acknowledgement ? Answer::taken : Answer::refused;
    return ready ? Answer::refused : Answer::none;
}

}  // namespace

InstanceChannel::~InstanceChannel() {
    if (listener.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = write(wakePipe[1], &stop, 1);
        listener.join();
    }
    for (int descriptor : wakePipe) {
        if (descriptor >= 0) close(descriptor);
    }
    if (listenSocket >= 0) {
        close(listenSocket);
        unlink(socketPath.c_str());
    }
    if (lockFile >= 0) close(lockFile);
}

bool InstanceChannel::prepareFolder(std::string& folder, std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime != nullptr && runtime[0] == '/' ? runtime : "";
    if (base.empty()) {
        base = "/tmp";
        folder = base + "/" + folderName + "-" + std::to_string(getuid());
    } else {
        folder = base + "/" + folderName;
    }
    return privateFolder(folder, error);
}

InstanceChannel::Start InstanceChannel::start(const std::string& name, const std::string& commandLine,
                                              std::string& error) {
    std::string folder;
    if (!prepareFolder(folder, error)) return Start::unavailable;
    socketPath = folder + "/" + name + socketSuffix;
    if (!fitsSocketAddress(socketPath)) {
        error = "the socket path " + socketPath + " is too long";
        return Start::unavailable;
    }
    const std::string lockPath = folder + "/" + name + lockSuffix;
    lockFile = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile < 0) {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return Start::unavailable;
    }
    if (flock(lockFile, LOCK_EX | LOCK_NB) == 0) return becomeFirst(error) ? Start::first : Start::unavailable;
    close(lockFile);
    lockFile = -1;
    if (errno != EWOULDBLOCK) {
        error = "cannot lock " + lockPath + ": " + std::strerror(errno);
        return Start::unavailable;
    }
    return handOver(commandLine, error);
}

bool InstanceChannel::becomeFirst(std::string& error) {
    // A socket left by an instance that ended without tidying up is stale: the lock was free.
    unlink(socketPath.c_str());
    listenSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(socketPath);
    if (listenSocket < 0 || bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(socketPath.c_str(), 0600) != 0 || ::listen(listenSocket, maxConnections) != 0) {
        error = "cannot listen on " + socketPath + ": " + std::strerror(errno);
        if (listenSocket >= 0) close(listenSocket);
        listenSocket = -1;
        return false;
    }
    return true;
}

// The process and, when its environment can be read, the display it shows its windows on:
// a start on another display would otherwise seem to do nothing at all.
std::string InstanceChannel::describeProcess(int pid) {
    std::string text = "process " + std::to_string(pid);
    std::FILE* environment = std::fopen(("/proc/" + std::to_string(pid) + "/environ").c_str(), "rb");
    if (environment == nullptr) return text;
    std::string entry;
    std::string display;
    for (int c = std::fgetc(environment); c != EOF; c = std::fgetc(environment)) {
        if (c != '\0') {
            entry.push_back(static_cast<char>(c));
            continue;
        }
        if (entry.rfind("DISPLAY=", 0) == 0) display = entry.substr(8);
        entry.clear();
    }
    std::fclose(environment);
    return display.empty() ? text : text + " on display " + display;
}

InstanceChannel::Start InstanceChannel::handOver(const std::string& commandLine, std::string& error) {
    if (commandLine.size() > maxTextLength || commandLine.find('\0') != std::string::npos) {
        error = "the path is too long to hand over";
        return Start::failed;
    }
    const std::int64_t deadline = steadyMilliseconds() + handOverTimeoutMs;
    const int connection = connectBy(socketPath, deadline);
    if (connection < 0) {
        error = "the running instance does not answer on " + socketPath;
        return Start::failed;
    }
    ucred peer {};
    socklen_t size = sizeof peer;
    const bool known = getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0;
    const bool sent = sendAll(connection, commandLine, deadline);
    shutdown(connection, SHUT_WR);
    const Answer answer = sent ? awaitAnswer(connection, deadline) : Answer::refused;
    close(connection);
    if (answer == Answer::taken) {
        receiver = known ? describeProcess(peer.pid) : std::string("the running instance");
        return Start::handedOver;
    }
    error = answer == Answer::refused ? refusedText : unansweredText;
    return Start::failed;
}

void InstanceChannel::listen(WindowHandle target, std::uint32_t messageNumber) {
    if (listenSocket < 0 || listener.joinable()) return;
    window = target;
    message = messageNumber;
    if (pipe2(wakePipe, O_CLOEXEC) != 0) return;
    listener = std::thread([this] { serve(); });
}

void InstanceChannel::serve() {
    std::vector<Connection> open;
    for (;;) {
        std::vector<pollfd> entries { { wakePipe[0], POLLIN, 0 } };
        const bool accepting = static_cast<int>(open.size()) < maxConnections;
        if (accepting) entries.push_back({ listenSocket, POLLIN, 0 });
        std::int64_t wait = -1;
        for (const Connection& connection : open) {
            entries.push_back({ connection.socket, POLLIN, 0 });
            const std::int64_t left = std::max<std::int64_t>(connection.deadline - steadyMilliseconds(), 0);
            wait = wait < 0 ? left : std::min(wait, left);
        }
        if (poll(entries.data(), entries.size(), static_cast<int>(wait)) < 0 && errno != EINTR) break;
        if (entries[0].revents != 0) break;
        const std::size_t first = accepting ? 2 : 1;
        // Connections whose turn is over go; a late or silent one keeps no other waiting.
        for (std::size_t i = open.size(); i-- > 0;) {
            const bool done =
                (entries[first + i].revents != 0 && !receive(open[i])) || steadyMilliseconds() >= open[i].deadline;
            if (!done) continue;
            close(open[i].socket);
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        }
        Connection arrived;
        if (accepting && (entries[1].revents & POLLIN) && accept(arrived)) open.push_back(std::move(arrived));
    }
    for (const Connection& connection : open) close(connection.socket);
}

// Only a process of the same user is heard.
bool InstanceChannel::accept(Connection& connection) {
    connection.socket = accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection.socket < 0) return false;
    ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(connection.socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
        close(connection.socket);
        return false;
    }
    connection.deadline = steadyMilliseconds() + receiveTimeoutMs;
    return true;
}

// One bounded path, ended by the start closing its side.
bool InstanceChannel::receive(Connection& connection) {
    char buffer[512];
    for (;;) {
        const ssize_t got = recv(connection.socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN;
        if (got == 0) break;
        connection.text.append(buffer, static_cast<std::size_t>(got));
        if (connection.text.size() > maxTextLength) return false;
    }
    if (connection.text.find('\0') == std::string::npos) answer(connection);
    return false;
}

// The text is kept and its message posted only when the start hears that it
// was taken; the GUI thread cannot take it before that is decided.
void InstanceChannel::answer(const Connection& connection) {
    auto acknowledge = [&connection] {
        return send(connection.socket, &acknowledgement, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
    };
    if (connection.text.empty()) {
        acknowledge();
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    // Left unanswered, the start hears that its text was refused.
    if (texts.size() >= maxWaitingTexts) return;
    texts.push_back(connection.text);
    WindowSystem* system = WindowSystem::get();
    if (system == nullptr || !system->postMessage(window, message, 1, 0) || !acknowledge()) texts.pop_back();
}

bool InstanceChannel::takeText(std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    if (texts.empty()) return false;
    text = std::move(texts.front());
    texts.pop_front();
    return true;
}

bool InstanceChannel::hasText() {
    std::lock_guard<std::mutex> hold(lock);
    return !texts.empty();
}

}  // namespace win
