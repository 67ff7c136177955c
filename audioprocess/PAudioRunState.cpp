#include "audioprocess/PAudioRunState.h"

#include "gui/windows/UProgressDialogClient.h"

#include <utility>

namespace {

PAudioRunState::ProgressFactory& factory() {
    static PAudioRunState::ProgressFactory current;
    return current;
}

}  // namespace

PAudioRunState::ProgressFactory PAudioRunState::setProgressFactory(ProgressFactory replacement) {
    return std::exchange(factory(), std::move(replacement));
}

UProgressTarget* PAudioRunState::makeProgressDisplay(const char* title) {
    if (factory()) return factory()(title);
    return new UProgressDialogClient(title);
}
