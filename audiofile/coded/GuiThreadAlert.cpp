#include "audiofile/coded/GuiThreadAlert.h"

#include "collect/CmObject.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/windows/UAlert.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int showProgramAlert(const char* text, const char* button1, const char* button2) {
    return UAlert::show(text, button1, button2);
}

std::atomic<GuiThreadAlert::Presenter> alertPresenter { &showProgramAlert };

// One question handed to the user-interface thread; the asking thread waits for it.
class PostedQuestion : public CmObject {
public:
    PostedQuestion(const char* question, const char* first, const char* second)
        : text(question), button1(first != nullptr ? first : ""), button2(second != nullptr ? second : "") { }

    int handleMessage(FMessage*) override {
        const int pressed = alertPresenter.load()(text.c_str(), button1.empty() ? nullptr : button1.c_str(),
                                                  button2.empty() ? nullptr : button2.c_str());
        std::lock_guard<std::mutex> hold(lock);
        answer = pressed;
        answered = true;
        done.notify_all();
        return 1;
    }

    int waitForAnswer() {
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [this] { return answered; });
        return answer;
    }

private:
    std::string text;
    std::string button1;
    std::string button2;
    std::mutex lock;
    std::condition_variable done;
    int answer { 0 };
    bool answered { false };
};

}  // namespace

bool GuiThreadAlert::onGuiThread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

void GuiThreadAlert::setPresenter(Presenter presenter) {
    alertPresenter = presenter != nullptr ? presenter : &showProgramAlert;
}

int GuiThreadAlert::ask(const char* text, const char* button1, const char* button2) {
    if (onGuiThread()) return alertPresenter.load()(text, button1, button2);
    FMessenger* messenger = FMessenger::getGlobal();
    if (messenger == nullptr || messenger->isClosed()) return 0;
    PostedQuestion question(text, button1, button2);
    messenger->post(&question, new FMessage("GuiThreadAlert"));
    return question.waitForAnswer();
}
