#include "platform/win/ProbeChannel.h"

#include "platform/win/Backend.h"
#include "platform/win/DescriptorWait.h"
#include "platform/win/WindowSystem.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {

namespace {

// One line, without its end; false when none came in time or it is too long.
bool readQuestion(int connection, std::string& line, std::int64_t deadline) {
    line.clear();
    for (;;) {
        if (!waitForDescriptor(connection, POLLIN, deadline)) return false;
        char buffer[64];
        const ssize_t got = recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) return false;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') return true;
            if (line.size() == ProbeChannel::maxQuestionLength) return false;
            line.push_back(buffer[i]);
        }
    }
}

void sendAnswer(int connection, const std::string& text, std::int64_t deadline) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t written = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitForDescriptor(connection, POLLOUT, deadline)) return;
        } else {
            return;
        }
    }
}

}  // namespace

ProbeChannel::~ProbeChannel() {
    system.setIdleHook(nullptr);
    if (listener.joinable()) {
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        answered.notify_all();
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = write(wakePipe[1], &stop, 1);
        listener.join();
    }
    if (listenSocket >= 0) {
        close(listenSocket);
        unlink(socketPath.c_str());
    }
    for (int end : wakePipe)
        if (end >= 0) close(end);
}

bool ProbeChannel::open(const std::string& path, Answerer answering, std::string& error) {
    sockaddr_un address {};
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "the probe socket's path is empty or too long";
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Only a socket an earlier run left is replaced; any other file there stays.
    struct stat existing { };
    if (lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode)) unlink(path.c_str());
    listenSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound =
        listenSocket >= 0 && bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound || chmod(path.c_str(), 0600) != 0 || listen(listenSocket, 4) != 0 || pipe2(wakePipe, O_CLOEXEC) != 0) {
        error = "cannot listen at " + path + ": " + std::strerror(errno);
        if (listenSocket >= 0) close(listenSocket);
        if (bound) unlink(path.c_str());
        listenSocket = -1;
        return false;
    }
    socketPath = path;
    answerer = std::move(answering);
    system.setIdleHook([this] { answerPending(); });
    listener = std::thread([this] { serve(); });
    return true;
}

void ProbeChannel::serve() {
    for (;;) {
        pollfd entries[2] { { listenSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        if (poll(entries, 2, -1) < 0 && errno != EINTR) return;
        if (entries[1].revents != 0) return;
        if ((entries[0].revents & POLLIN) == 0) continue;
        const int connection = accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        serveConnection(connection);
        close(connection);
    }
}

void ProbeChannel::serveConnection(int connection) {
    std::string line;
    if (!readQuestion(connection, line, steadyMilliseconds() + questionTimeoutMs)) return;
    std::string reply;
    {
        std::unique_lock<std::mutex> guard(lock);
        question = line;
        answer.clear();
        asked = true;
        system.getBackend().wake();
        const bool got =
            answered.wait_for(guard, std::chrono::milliseconds(answerTimeoutMs), [this] { return !asked || done; });
        // Unanswered: the question is withdrawn, and the test hears nothing.
        asked = false;
        if (!got || done) return;
        reply = std::move(answer);
    }
    sendAnswer(connection, reply, steadyMilliseconds() + answerTimeoutMs);
}

void ProbeChannel::answerPending() {
    std::string asking;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!asked) return;
        asking = question;
    }
    // The answer tells what the screen shows.
    system.finishShowing();
    std::string reply = answerer(asking);
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!asked || asking != question) return;
        answer = std::move(reply);
        asked = false;
    }
    answered.notify_all();
}

}  // namespace win
