#include "codedaudio/GuiThreadCall.h"

#include "collect/CmObject.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/windows/UAlert.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int showProgramAlert(const char* text, const char* button1, const char* button2) {
    return UAlert::show(text, button1, button2);
}

std::atomic<GuiThreadCall::Presenter> alertPresenter { &showProgramAlert };

// One piece of work handed to the user-interface thread; the handing thread waits for it.
class HandedOverWork : public CmObject {
public:
    explicit HandedOverWork(const std::function<void()>& work) : work(work) { }

    int handleMessage(FMessage*) override {
        work();
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
        done.notify_all();
        return 1;
    }

    void waitUntilDone() {
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [this] { return finished; });
    }

private:
    const std::function<void()>& work;
    std::mutex lock;
    std::condition_variable done;
    bool finished { false };
};

}  // namespace

bool GuiThreadCall::onGuiThread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

void GuiThreadCall::setPresenter(Presenter presenter) {
    alertPresenter = presenter != nullptr ? presenter : &showProgramAlert;
}

bool GuiThreadCall::run(const std::function<void()>& work) {
    if (onGuiThread()) {
        work();
        return true;
    }
    FMessenger* messenger = FMessenger::getGlobal();
    if (messenger == nullptr || messenger->isClosed()) return false;
    HandedOverWork handed(work);
    messenger->post(&handed, new FMessage("GuiThreadCall"));
    handed.waitUntilDone();
    return true;
}

int GuiThreadCall::ask(const char* text, const char* button1, const char* button2) {
    int pressed = 0;
    run([&] { pressed = alertPresenter.load()(text, button1, button2); });
    return pressed;
}
