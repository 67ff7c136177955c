#include "zspinterfaces/AFxInstrumentClient.h"

#include <atomic>

namespace {

// Plug-ins ask from the engine thread while the GUI thread installs.
std::atomic<AFxInstrumentClient*> installed { nullptr };

}  // namespace

AFxInstrumentClient* AFxInstrumentClient::current() {
    return installed.load(std::memory_order_acquire);
}

void AFxInstrumentClient::install(AFxInstrumentClient* client) {
    installed.store(client, std::memory_order_release);
}
