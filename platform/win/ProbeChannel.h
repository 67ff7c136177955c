#pragma once

// Answers a test's questions about the running program's windows over a Unix socket,
// so that a test asks the program what it shows (which windows stand where, which is
// active, which still owes paint, what an alert says) instead of reading colours off the
// screen, which a slow frame or two like windows in a row can fool. Only the test build
// of the program opens one.
//
// A listener thread takes one question at a time (one line), hands it to the GUI thread
// and waits for the answer, which the GUI thread writes at its next idle moment: when it
// has shown on the screen everything it drew and is about to wait, in the main loop as in
// any modal loop. The answer therefore tells the state the screen shows. The socket is
// made with mode 0600; a question is at most one short line.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace win {

class WindowSystem;

class ProbeChannel {
public:
    // Makes the answer to a question, on the GUI thread.
    using Answerer = std::function<std::string(const std::string& question)>;

    static constexpr std::size_t maxQuestionLength { 256 };
    // How long the listener waits for a connected test to ask, and for the GUI thread to
    // answer (a busy GUI thread answers later: the test asks again).
    static constexpr int questionTimeoutMs { 2000 };
    static constexpr int answerTimeoutMs { 5000 };

    explicit ProbeChannel(WindowSystem& system) : system(system) { }
    ProbeChannel(const ProbeChannel&) = delete;
    ProbeChannel& operator=(const ProbeChannel&) = delete;
    ~ProbeChannel();

    // Listens at path; a socket an earlier run left there is replaced, any other file is
    // kept and the channel does not open.
    bool open(const std::string& path, Answerer answerer, std::string& error);

private:
    void serve();
    void serveConnection(int connection);
    // The window system's idle hook.
    void answerPending();

    WindowSystem& system;
    Answerer answerer;
    std::string socketPath;
    int listenSocket { -1 };
    int wakePipe[2] { -1, -1 };
    std::thread listener;
    std::mutex lock;
    std::condition_variable answered;
    std::string question;
    std::string answer;
    bool asked { false };
    bool done { false };
};

}  // namespace win
