#include "gui/windows/UDeferredAlerts.h"

#include "collect/FRwLock.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UAlert.h"

#include <algorithm>
#include <cstdio>

UTranslationRecord UDeferredAlerts::moreText { "... and %d more." };

namespace {

// The alerts run on the GUI thread only, so the scopes and the notices are its own.
int scopes = 0;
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
    std::vector<std::string>& kept = notices();
    if (std::find(kept.begin(), kept.end(), notice) == kept.end()) kept.push_back(notice);
    return true;
}

bool UDeferredAlerts::hasWaiting() {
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
    if (scopes > 0 || FRwLock::heldByCurrentThread() > 0 || notices().empty()) return;
    std::vector<std::string> waiting;
    waiting.swap(notices());
    UAlert::show(combined(waiting).c_str());
}
