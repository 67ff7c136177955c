#include "gui/windows/UDeferredAlerts.h"

#include "collect/FRwLock.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UAlert.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

UTranslationRecord UDeferredAlerts::moreText { "... and %d more." };

namespace {

// The scopes are the GUI thread's own; a notice may come from a thread that holds a lock
// while the GUI thread shows what waits, so the notices have a lock of their own.
int scopes = 0;
std::mutex noticesLock;
// Set under the lock while notices are kept: the loop asks after every message, and at rest
// there are none. A notice another thread keeps meanwhile is shown after the next message.
std::atomic<bool> anyKept { false };
std::vector<std::string>& notices() {
    static std::vector<std::string> kept;
    return kept;
}

}  // namespace

UDeferredAlerts::UDeferredAlerts() {
    ++scopes;
}

UDeferredAlerts::~UDeferredAlerts() {
    --scopes;
    showWaiting();
}

bool UDeferredAlerts::keep(const char* text) {
    if (scopes == 0 && FRwLock::heldByCurrentThread() == 0) return false;
    const std::string notice = text != nullptr ? text : "";
    const std::lock_guard<std::mutex> guard(noticesLock);
    std::vector<std::string>& kept = notices();
    if (std::find(kept.begin(), kept.end(), notice) == kept.end()) kept.push_back(notice);
    anyKept.store(true);
    return true;
}

bool UDeferredAlerts::hasWaiting() {
    const std::lock_guard<std::mutex> guard(noticesLock);
    return !notices().empty();
}

std::string UDeferredAlerts::combined(const std::vector<std::string>& notices) {
    std::string text;
    const std::size_t shown = std::min(notices.size(), shownMost);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += "\n\n";
        text += notices[i];
    }
    if (notices.size() > shown) {
        char more[128];
        std::snprintf(more, sizeof more, getTranslatedString(&moreText), static_cast<int>(notices.size() - shown));
        text += "\n\n";
        text += more;
    }
    return text;
}

void UDeferredAlerts::showWaiting() {
    if (!anyKept.load() || scopes > 0 || FRwLock::heldByCurrentThread() > 0) return;
    std::vector<std::string> waiting;
    {
        const std::lock_guard<std::mutex> guard(noticesLock);
        waiting.swap(notices());
        anyKept.store(false);
    }
    if (waiting.empty()) return;
    UAlert::show(combined(waiting).c_str());
}
