#include "zspdll/JackClients.h"

#include "zspdll/SystemAudioMessages.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace zsp {

namespace {

std::atomic<int> openClients { 0 };
std::atomic<bool> lossSeen { false };
// The names the server gave the program's open clients (it may add a suffix to the name asked).
std::mutex ownNamesLock;
std::vector<std::pair<jack_client_t*, std::string>> ownNames;

}  // namespace

jack_client_t* JackClients::open(const char* name, const std::string& server) {
    if (!mayOpen()) return nullptr;
    SystemAudioMessages::silence();
    jack_status_t status {};
    jack_client_t* client = nullptr;
    if (server.empty()) {
        client = jack_client_open(name, JackNoStartServer, &status);
    } else {
        const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
        client = jack_client_open(name, options, &status, server.c_str());
    }
    if (client == nullptr) return nullptr;
    openClients.fetch_add(1, std::memory_order_acq_rel);
    const std::lock_guard<std::mutex> hold(ownNamesLock);
    ownNames.emplace_back(client, jack_get_client_name(client));
    return client;
}

bool JackClients::mayOpen() {
    return !lossSeen.load(std::memory_order_acquire) || openClients.load(std::memory_order_acquire) == 0;
}

void JackClients::serverLost() {
    lossSeen.store(true, std::memory_order_release);
}

void JackClients::close(jack_client_t* client, bool lost) {
    if (client == nullptr) return;
    {
        const std::lock_guard<std::mutex> hold(ownNamesLock);
        std::erase_if(ownNames, [client](const auto& own) { return own.first == client; });
    }
    // Deactivating asks the server, and one that has gone leaves libjack nothing to ask.
    if (!lost) jack_deactivate(client);
    jack_client_close(client);
    // With no client open, libjack starts afresh on the next open.
    if (openClients.fetch_sub(1, std::memory_order_acq_rel) == 1) lossSeen.store(false, std::memory_order_release);
}

bool JackClients::isOwn(const std::string& name) {
    const std::lock_guard<std::mutex> hold(ownNamesLock);
    return std::any_of(ownNames.begin(), ownNames.end(), [&name](const auto& own) { return own.second == name; });
}

}  // namespace zsp
