#include "testsupport/engine/GuardedFaults.h"

#include "zspdll/PluginCallGuard.h"

namespace testsupport {

namespace {

constexpr int faultSignals[] = { SIGSEGV, SIGBUS, SIGFPE };
constexpr int signalCount = sizeof faultSignals / sizeof faultSignals[0];
struct sigaction previous[signalCount] { };

}  // namespace

GuardedFaults::GuardedFaults() {
    struct sigaction action { };
    action.sa_sigaction = &GuardedFaults::handle;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < signalCount; ++i) sigaction(faultSignals[i], &action, &previous[i]);
}

GuardedFaults::~GuardedFaults() {
    for (int i = 0; i < signalCount; ++i) sigaction(faultSignals[i], &previous[i], nullptr);
}

// Not taken back: the fault comes again and meets what handled it before.
void GuardedFaults::handle(int signal, siginfo_t* info, void* context) {
    zsp::PluginCallGuard::recoverIfGuarded(signal, info, context);
    for (int i = 0; i < signalCount; ++i)
        if (faultSignals[i] == signal) sigaction(signal, &previous[i], nullptr);
}

}  // namespace testsupport
