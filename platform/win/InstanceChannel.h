#pragma once

// One running instance of a program per user: the first start holds a lock
// and listens on a Unix socket in a folder only the user can enter; a later
// start finds the lock taken, hands its command line (one bounded path) to
// the running instance through the socket and learns that it arrived. The
// listener takes texts only from processes of the same user, serves several
// connections side by side, each with its own deadline, keeps the texts for
// the GUI thread and posts a message to a window for each.
//
// A second start is told the truth: a text is kept only when its start heard
// that it was taken, so a start that gave up waiting (and says so) never has
// its document opened afterwards.

#include "platform/win/Handle.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace win {

class InstanceChannel {
public:
    // The longest text accepted: one path.
    static constexpr std::size_t maxTextLength { 4095 };
    // How long a second start waits for the running one to listen and answer.
    static constexpr int handOverTimeoutMs { 5000 };
    // How long the listener waits for a connected start to send its text.
    static constexpr int receiveTimeoutMs { 2000 };
    // Connections served at once; more wait to be accepted.
    static constexpr int maxConnections { 16 };
    // Texts kept for the GUI thread at most; a start beyond them hears that its text was
    // refused, so that a flood of starts while the GUI thread is busy cannot fill the memory.
    static constexpr std::size_t maxWaitingTexts { 4096 };
    static constexpr const char* folderName { "velmorant" };

    // unavailable: the folder or the lock cannot be trusted or had, so there is no telling
    // whether another instance runs; the program may run without the channel.
    // failed: an instance runs but did not take the text.
    enum class Start { first, handedOver, unavailable, failed };

    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    ~InstanceChannel();

    // The folder of the sockets: $XDG_RUNTIME_DIR/velmorant, else one of the
    // user's own under /tmp; made with mode 0700 and refused, never entered, when it
    // is a link, another user owns it or others may enter it. error says which.
    static bool prepareFolder(std::string& folder, std::string& error);

    // Becomes the running instance of name, or hands commandLine to the
    // running one. error tells what went wrong for unavailable and failed.
    Start start(const std::string& name, const std::string& commandLine, std::string& error);
    // The running instance posts message (wParam 1) to window for every text that arrives.
    void listen(WindowHandle window, std::uint32_t message);
    // The oldest text that arrived; false when none is waiting.
    bool takeText(std::string& text);
    bool hasText();
    bool isRunningInstance() const { return listenSocket >= 0; }
    // After a hand-over: the instance that took the text, as "process 1234 on display :1".
    const std::string& getReceiver() const { return receiver; }
    static std::string describeProcess(int pid);

private:
    struct Connection;

    bool becomeFirst(std::string& error);
    Start handOver(const std::string& commandLine, std::string& error);
    void serve();
    bool accept(Connection& connection);
    // Reads what arrived; false once the connection is done with.
    bool receive(Connection& connection);
    void answer(const Connection& connection);

    std::string socketPath;
    std::string receiver;
    int lockFile { -1 };
    int listenSocket { -1 };
    int wakePipe[2] { -1, -1 };
    std::thread listener;
    std::mutex lock;
    std::deque<std::string> texts;
    WindowHandle window;
    std::uint32_t message { 0 };
};

}  // namespace win
