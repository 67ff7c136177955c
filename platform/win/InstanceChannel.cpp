#include "platform/win/InstanceChannel.h"

#include "platform/win/WindowSystem.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {

namespace {

constexpr const char* socketSuffix = ".socket";
constexpr const char* lockSuffix = ".lock";
constexpr char acknowledgement = '1';
constexpr int connectRetryMs = 50;

// A folder the user alone owns and may enter; made when missing.
bool privateFolder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    if (info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        error = path + " belongs to another user or is open to others";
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

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the descriptor until the deadline; false when it passed.
bool waitFor(int descriptor, short events, std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd entry { descriptor, events, 0 };
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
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
    if (!prepareFolder(folder, error)) return Start::failed;
    socketPath = folder + "/" + name + socketSuffix;
    if (!fitsSocketAddress(socketPath)) {
        error = "the socket path " + socketPath + " is too long";
        return Start::failed;
    }
    const std::string lockPath = folder + "/" + name + lockSuffix;
    lockFile = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile < 0) {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return Start::failed;
    }
    if (flock(lockFile, LOCK_EX | LOCK_NB) == 0) return becomeFirst(error) ? Start::first : Start::failed;
    close(lockFile);
    lockFile = -1;
    if (errno != EWOULDBLOCK) {
        error = "cannot lock " + lockPath + ": " + std::strerror(errno);
        return Start::failed;
    }
    return handOver(commandLine, error);
}

bool InstanceChannel::becomeFirst(std::string& error) {
    // A socket left by an instance that ended without tidying up is stale: the lock was free.
    unlink(socketPath.c_str());
    listenSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(socketPath);
    if (listenSocket < 0 || bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(socketPath.c_str(), 0600) != 0 || ::listen(listenSocket, 4) != 0) {
        error = "cannot listen on " + socketPath + ": " + std::strerror(errno);
        if (listenSocket >= 0) close(listenSocket);
        listenSocket = -1;
        return false;
    }
    return true;
}

InstanceChannel::Start InstanceChannel::handOver(const std::string& commandLine, std::string& error) {
    if (commandLine.size() > maxTextLength || commandLine.find('\0') != std::string::npos) {
        error = "the path is too long to hand over";
        return Start::failed;
    }
    const std::int64_t deadline = nowMs() + handOverTimeoutMs;
    const sockaddr_un address = addressOf(socketPath);
    // The running instance may still be starting: its socket comes a moment after its lock.
    int connection = -1;
    while (connection < 0) {
        connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connection >= 0 && connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        if (connection >= 0) close(connection);
        connection = -1;
        if (nowMs() >= deadline) {
            error = "the running instance does not answer on " + socketPath;
            return Start::failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(connectRetryMs));
    }
    std::size_t sent = 0;
    while (sent < commandLine.size()) {
        const ssize_t written = send(connection, commandLine.data() + sent, commandLine.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) break;
        sent += static_cast<std::size_t>(written);
    }
    shutdown(connection, SHUT_WR);
    char answer = 0;
    const bool answered = sent == commandLine.size() && waitFor(connection, POLLIN, deadline) &&
                          recv(connection, &answer, 1, 0) == 1 && answer == acknowledgement;
    close(connection);
    if (!answered) {
        error = "the running instance did not take the path";
        return Start::failed;
    }
    return Start::handedOver;
}

void InstanceChannel::listen(WindowHandle target, std::uint32_t messageNumber) {
    if (listenSocket < 0 || listener.joinable()) return;
    window = target;
    message = messageNumber;
    if (pipe2(wakePipe, O_CLOEXEC) != 0) return;
    listener = std::thread([this] { serve(); });
}

void InstanceChannel::serve() {
    for (;;) {
        pollfd entries[2] { { listenSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (entries[1].revents != 0) return;
        if (!(entries[0].revents & POLLIN)) continue;
        const int connection = accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        receiveFrom(connection);
        close(connection);
    }
}

// Only a process of the same user is heard, and only one bounded path.
void InstanceChannel::receiveFrom(int connection) {
    ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) return;
    std::string text;
    const std::int64_t deadline = nowMs() + receiveTimeoutMs;
    char buffer[512];
    for (;;) {
        if (!waitFor(connection, POLLIN, deadline)) return;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return;
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > maxTextLength) return;
    }
    if (text.find('\0') != std::string::npos) return;
    if (!text.empty()) {
        {
            std::lock_guard<std::mutex> hold(lock);
            texts.push_back(text);
        }
        WindowSystem* system = WindowSystem::get();
        if (system == nullptr || !system->postMessage(window, message, 1, 0)) return;
    }
    [[maybe_unused]] const ssize_t sent = send(connection, &acknowledgement, 1, MSG_NOSIGNAL);
}

bool InstanceChannel::takeText(std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    if (texts.empty()) return false;
    text = std::move(texts.front());
    texts.pop_front();
    return true;
}

}  // namespace win
