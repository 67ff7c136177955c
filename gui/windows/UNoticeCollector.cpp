#include "gui/windows/UNoticeCollector.h"

#include "gui/application/UController.h"

namespace {

// The GUI thread's collector at work.
UNoticeCollector* collecting { nullptr };

}  // namespace

UNoticeCollector::UNoticeCollector() : previous(collecting) {
    collecting = this;
}

UNoticeCollector::~UNoticeCollector() {
    collecting = previous;
}

bool UNoticeCollector::take(const char* text) {
    const UController* controller = UController::get();
    if (!collecting || (controller && controller->isInModalLoop())) return false;
    if (collecting->notices.size() < maxNotices) collecting->notices.emplace_back(text ? text : "");
    return true;
}
