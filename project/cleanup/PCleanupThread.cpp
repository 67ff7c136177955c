#include "project/cleanup/PCleanupThread.h"

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "project/cleanup/PCleanupDialog.h"
#include "project/cleanup/PCleanupScan.h"

namespace {

// Every report becomes a message the user-interface thread delivers: the scan touches no window.
class CleanupThreadPoster : public PCleanupScan::Listener {
public:
    explicit CleanupThreadPoster(PCleanupDialog* dialog) : dialog(dialog) { }

    void status(const char* text) override { post(PCleanupDialog::statusMessage, text); }
    void detail(const char* text) override { post(PCleanupDialog::detailMessage, text); }

    void post(std::int32_t id, const char* text) {
        FMessenger* messenger = FMessenger::getGlobal();
        if (!messenger) return;
        auto* message = new FMessage(id);
        if (text) message->addObjectAttribute(PCleanupDialog::stringAttribute, new CmString(text), true);
        messenger->post(dialog, message);
    }

private:
    PCleanupDialog* dialog { nullptr };
};

}  // namespace

int PCleanupThread::run() {
    CleanupThreadPoster poster(dialog);
    const bool finished = scan->run(poster);
    poster.status(finished ? PCleanupScan::finishedText : PCleanupScan::idleText);
    poster.post(PCleanupDialog::finishedMessage, nullptr);
    return 0;
}
