#include "zspinterfaces/AFxInstrumentClient.h"

#include <atomic>

namespace {

// Plug-ins ask from the engine thread while the GUI thread installs.
std::atomic<AFxInstrumentClient*> installedInstrumentDevice { nullptr };

}  // namespace

AFxInstrumentClient* AFxInstrumentClient::current() {
    return installedInstrumentDevice.load(std::memory_order_acquire);
}

void AFxInstrumentClient::install(AFxInstrumentClient* client) {
    installedInstrumentDevice.store(client, std::memory_order_release);
}
