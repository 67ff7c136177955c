#include "zspdll/LinkCable.h"

#include "zspdll/HmacSha256.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

namespace zsp {

namespace {

std::uint32_t makeCableOrigin() {
    std::random_device device;
    const auto clock = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint32_t value = device() ^ clock;
    return value != 0 ? value : 1;
}

// The receive thread wakes this often to see whether it should stop.
constexpr int cableReceivePollMs { 50 };
// Datagrams waiting together are taken together: one write of the guard before acting on
// them all.
constexpr int cableReceiveBatch { 16 };
constexpr int cableWireSize { LinkCable::headerSize + LinkCable::maxPayload + LinkCable::trailerSize };

std::int64_t wallMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The guard's clock: the wall clock, as what it took is kept across runs.
double wallSeconds() {
    return static_cast<double>(wallMilliseconds()) / 1000.0;
}

// The MAC of a datagram's bytes before the MAC.
Sha256::Digest cableMac(const LinkCable::Key& key, const unsigned char* bytes, int length) {
    HmacSha256 mac(key.data(), key.size());
    mac.add(bytes, static_cast<std::size_t>(length));
    return mac.finish();
}

// The interface's own address and the broadcast address of its network (for the loopback
// interface 127.255.255.255, which reaches every socket listening there).
bool cableInterfaceAddresses(const std::string& name, in_addr& own, in_addr& broadcast) {
    ifaddrs* list = nullptr;
    if (name.empty() || ::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            name != entry->ifa_name || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        own = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        const in_addr mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr;
        broadcast.s_addr = own.s_addr | ~mask.s_addr;
        found = true;
    }
    ::freeifaddrs(list);
    return found;
}

// Where the device handing on a packet stands: set on the receive thread while the
// callback runs.
struct CableHandling {
    const LinkCable* cable { nullptr };
    const LinkCable::Record* record { nullptr };
    std::int64_t made { 0 };
    bool passedOn { false };
};
thread_local CableHandling cableHandling;

}  // namespace

LinkCable& LinkCable::engineCable() {
    static LinkCable cable;
    return cable;
}

LinkCable::LinkCable() : origin(makeCableOrigin()) {
}

LinkCable::~LinkCable() {
    setActive(false);
}

void LinkCable::setBase(int newBase) {
    {
        std::lock_guard guard(lock);
        if (newBase == base) return;
        base = newBase;
    }
    reopen();
}

void LinkCable::setInterface(const std::string& name) {
    {
        std::lock_guard guard(lock);
        if (name == interfaceName) return;
        interfaceName = name;
    }
    reopen();
}

void LinkCable::setKey(const Key& newKey) {
    bool opened = false;
    {
        std::lock_guard guard(lock);
        if (keyed && newKey == key) return;
        opened = keyed;
        key = newKey;
        keyed = true;
    }
    // A first key opens the cable; a changed one only changes what is accepted.
    if (!opened) reopen();
}

std::string LinkCable::getInterface() const {
    std::lock_guard guard(lock);
    return interfaceName;
}

std::vector<std::string> LinkCable::listInterfaces() {
    std::vector<std::string> names;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return names;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        if (std::find(names.begin(), names.end(), entry->ifa_name) == names.end()) names.emplace_back(entry->ifa_name);
    }
    ::freeifaddrs(list);
    return names;
}

bool LinkCable::isListening() const {
    std::lock_guard guard(lock);
    return receiveSocket >= 0;
}

void LinkCable::reopen() {
    if (!active.load()) return;
    setActive(false);
    setActive(true);
}

void LinkCable::setPacketCallback(PacketCallback callback, void* context) {
    std::lock_guard guard(lock);
    packetCallback = callback;
    packetContext = context;
}

void LinkCable::setEventCallback(EventCallback callback, void* context) {
    std::lock_guard guard(lock);
    eventCallback = callback;
    eventContext = context;
}

void LinkCable::setTimecodeCallback(TimecodeCallback callback) {
    std::lock_guard guard(lock);
    timecodeCallback = callback;
}

void LinkCable::setInputPort(int port) {
    {
        std::lock_guard guard(lock);
        if (port == inputPort) return;
        inputPort = port;
    }
    reopen();
}

void LinkCable::setOutputPort(int port) {
    std::lock_guard guard(lock);
    outputPort = port;
}

void LinkCable::setActive(bool on) {
    if (on == active.load()) return;
    if (on) {
        openSockets();
        active.store(true);
        stopping.store(false);
        receiver = std::thread([this] { receiveLoop(); });
    } else {
        active.store(false);
        stopping.store(true);
        if (receiver.joinable()) receiver.join();
        closeSockets();
    }
}

void LinkCable::openSockets() {
    std::lock_guard guard(lock);
    in_addr own {};
    in_addr broadcast {};
    // No interface chosen, or no key yet: the cable neither listens nor sends.
    if (!keyed || !cableInterfaceAddresses(interfaceName, own, broadcast)) return;
    destination = broadcast.s_addr;
    const auto bindToInterface = [this](int socket) {
        // Where the system allows it, the socket takes traffic of that interface only.
        ::setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                     static_cast<socklen_t>(interfaceName.size()));
    };
    sendSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sendSocket >= 0) {
        // The ring stays on the local network.
        const int ttl = 1;
        ::setsockopt(sendSocket, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
        ::setsockopt(sendSocket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        const int yes = 1;
        ::setsockopt(sendSocket, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        bindToInterface(sendSocket);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr = own;
        ::bind(sendSocket, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    receiveSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (receiveSocket >= 0) {
        const int yes = 1;
        ::setsockopt(receiveSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        bindToInterface(receiveSocket);
        // Bound to the broadcast address of the chosen network: several machines (or
        // programs on one machine) listening on one port each get every datagram, and
        // nothing that comes in elsewhere reaches the link.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr = broadcast;
        address.sin_port = htons(static_cast<std::uint16_t>(base + inputPort));
        if (::bind(receiveSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(receiveSocket);
            receiveSocket = -1;
        }
    }
}

void LinkCable::closeSockets() {
    std::lock_guard guard(lock);
    if (sendSocket >= 0) ::close(sendSocket);
    if (receiveSocket >= 0) ::close(receiveSocket);
    sendSocket = receiveSocket = -1;
}

int LinkCable::getSendTimeToLive() const {
    std::lock_guard guard(lock);
    if (sendSocket < 0) return -1;
    int ttl = -1;
    socklen_t length = sizeof ttl;
    if (::getsockopt(sendSocket, IPPROTO_IP, IP_TTL, &ttl, &length) != 0) return -1;
    return ttl;
}

bool LinkCable::send(Record& record, bool passedOn) {
    record.magic = magic;
    record.version = version;
    unsigned char wire[cableWireSize];
    const int length = headerSize + record.size;
    std::int64_t made = wallMilliseconds();
    if (passedOn) {
        made = cableHandling.made;
    } else {
        record.origin = origin;
        record.hops = 0;
        record.sequence = nextSequence.fetch_add(1);
    }
    std::memcpy(wire, &record, static_cast<std::size_t>(length));
    std::memcpy(wire + length, &made, sizeof made);
    std::lock_guard guard(lock);
    if (sendSocket < 0 || !keyed) return false;
    const Sha256::Digest mac = cableMac(key, wire, length + 8);
    std::memcpy(wire + length + 8, mac.data(), mac.size());
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(base + outputPort));
    address.sin_addr.s_addr = destination;
    const auto total = static_cast<std::size_t>(length + trailerSize);
    return ::sendto(sendSocket, wire, total, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
           static_cast<ssize_t>(total);
}

// The device passes a packet on by writing one of the same type and sender while it
// handles it; the first such write, of a packet made elsewhere, is that packet going on.
bool LinkCable::passingOn(const Record& record) {
    CableHandling& handling = cableHandling;
    if (handling.cable != this || handling.record == nullptr || handling.passedOn) return false;
    const Record& taken = *handling.record;
    if (taken.origin == origin || taken.kind != kindPacket || taken.type != record.type ||
        taken.sender != record.sender)
        return false;
    handling.passedOn = true;
    return true;
}

int LinkCable::writePacket(const void* payload, int size, int type, int sender, int channel) {
    if (!active.load() || size < 0 || size > maxPayload || (size > 0 && payload == nullptr)) return 0;
    Record record {};
    record.kind = kindPacket;
    record.size = size;
    record.channel = channel;
    record.sender = sender;
    record.type = type;
    if (size > 0) std::memcpy(record.payload, payload, static_cast<std::size_t>(size));
    const bool passedOn = passingOn(record);
    if (passedOn) {
        record.origin = cableHandling.record->origin;
        record.sequence = cableHandling.record->sequence;
        record.hops = cableHandling.record->hops;
    }
    return send(record, passedOn) ? 1 : 0;
}

int LinkCable::writeEvent(double time, double sampleRate, const unsigned char* bytes, int running) {
    if (!active.load() || bytes == nullptr) return 0;
    Record record {};
    record.kind = kindEvent;
    record.size = sizeof(EventPayload);
    record.channel = -1;
    EventPayload event {};
    event.time = time;
    event.sampleRate = sampleRate;
    std::memcpy(event.bytes, bytes, 4);
    event.running = running;
    std::memcpy(record.payload, &event, sizeof event);
    return send(record, false) ? 1 : 0;
}

void LinkCable::writeTimecode(int kind, std::int64_t position) {
    if (!active.load() || !transmitTimecode.load()) return;
    Record record {};
    record.kind = kindTimecode;
    record.size = sizeof(TimecodePayload);
    record.channel = -1;
    record.type = kind;
    const TimecodePayload payload { position };
    std::memcpy(record.payload, &payload, sizeof payload);
    send(record, false);
}

bool LinkCable::isLocalSource(std::uint32_t sourceAddress) {
    const std::uint32_t source = ntohl(sourceAddress);
    if ((source >> 24) == 127) return true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool local = false;
    for (ifaddrs* entry = list; entry != nullptr && !local; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const std::uint32_t own = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const std::uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        local = (own & mask) == (source & mask);
    }
    ::freeifaddrs(list);
    return local;
}

std::int64_t LinkCable::offsetPosition(std::int64_t position, int offset) {
    return std::max<std::int64_t>(0, position + offset);
}

double LinkCable::offsetEventTime(double time, int offset) {
    if (time < 0.0) return time;
    return std::max(0.0, time + offset);
}

void LinkCable::receiveLoop() {
    int socket = -1;
    {
        std::lock_guard guard(lock);
        socket = receiveSocket;
    }
    if (socket < 0) return;
    unsigned char wire[cableWireSize + 1];
    Record records[cableReceiveBatch] {};
    std::int64_t made[cableReceiveBatch] {};
    while (!stopping.load()) {
        pollfd waiting { socket, POLLIN, 0 };
        if (::poll(&waiting, 1, cableReceivePollMs) <= 0) continue;
        int count = 0;
        for (int tries = 0; tries < cableReceiveBatch; ++tries) {
            sockaddr_in source {};
            socklen_t sourceLength = sizeof source;
            const ssize_t length = ::recvfrom(socket, wire, sizeof wire, MSG_DONTWAIT,
                                              reinterpret_cast<sockaddr*>(&source), &sourceLength);
            if (length < 0) break;
            if (length > 0 &&
                acceptDatagram(wire, static_cast<int>(length), source.sin_addr.s_addr, records[count], made[count]))
                ++count;
        }
        if (count == 0) continue;
        // Taken is written down before anything is done with it: a run that ends while it
        // acts leaves the next one knowing, and one that cannot write acts on nothing.
        if (!keepTaken()) {
            dropped.fetch_add(count);
            continue;
        }
        for (int i = 0; i < count; ++i) handleRecord(records[i], made[i]);
    }
}

bool LinkCable::acceptDatagram(const unsigned char* wire, int length, std::uint32_t sourceAddress, Record& record,
                               std::int64_t& made) {
    const auto refuse = [this] {
        dropped.fetch_add(1);
        return false;
    };
    if (length < headerSize + trailerSize || length > cableWireSize) return refuse();
    const int recordLength = length - trailerSize;
    std::memcpy(&record, wire, static_cast<std::size_t>(recordLength));
    if (record.magic != magic || record.version != version || record.size < 0 || record.size > maxPayload ||
        recordLength != headerSize + record.size || !isLocalSource(sourceAddress))
        return refuse();
    {
        std::lock_guard guard(lock);
        const Sha256::Digest mac = cableMac(key, wire, recordLength + 8);
        if (!keyed || !HmacSha256::sameDigest(mac.data(), wire + recordLength + 8, macSize)) {
            unauthenticated.fetch_add(1);
            return refuse();
        }
    }
    std::memcpy(&made, wire + recordLength, sizeof made);
    if (std::fabs(static_cast<double>(wallMilliseconds() - made)) > freshSeconds * 1000.0) return refuse();
    if (record.hops >= maxHops) return refuse();
    std::lock_guard guard(takenLock);
    if (taken.take(record.origin, record.sequence, wallSeconds(), 2 * freshSeconds) != LinkReplayGuard::Verdict::fresh)
        return refuse();
    return true;
}

std::string LinkCable::getTakenState() const {
    std::lock_guard guard(takenLock);
    return taken.save(wallSeconds(), 2 * freshSeconds);
}

void LinkCable::restoreTakenState(const std::string& text) {
    std::lock_guard guard(takenLock);
    taken.restore(text);
}

void LinkCable::keepTakenIn(const std::string& folder) {
    std::lock_guard fileGuard(takenFileLock);
    if (takenFile.isOpen() && folder == takenFile.getFolder()) return;
    if (!takenFile.open(folder, origin)) return;
    const std::vector<std::string> texts = takenFile.readAll(2 * freshSeconds);
    std::lock_guard guard(takenLock);
    for (const std::string& text : texts) taken.restore(text);
}

bool LinkCable::keepTaken() {
    std::lock_guard fileGuard(takenFileLock);
    if (takenFile.getFolder().empty()) return true;
    return takenFile.keep(getTakenState());
}

void LinkCable::handleRecord(Record& record, std::int64_t made) {
    record.hops = static_cast<std::uint8_t>(record.hops + 1);
    PacketCallback onPacket = nullptr;
    void* packetTarget = nullptr;
    EventCallback onEvent = nullptr;
    void* eventTarget = nullptr;
    TimecodeCallback onTimecode = nullptr;
    {
        std::lock_guard guard(lock);
        onPacket = packetCallback;
        packetTarget = packetContext;
        onEvent = eventCallback;
        eventTarget = eventContext;
        onTimecode = timecodeCallback;
    }
    switch (record.kind) {
    case kindPacket:
        // The device forwards its packets itself.
        cableHandling = CableHandling { this, &record, made, false };
        if (onPacket != nullptr) onPacket(&record, packetTarget);
        cableHandling = CableHandling {};
        break;
    case kindEvent: {
        if (record.origin == origin) return;
        if (record.size != static_cast<int>(sizeof(EventPayload))) {
            dropped.fetch_add(1);
            return;
        }
        EventPayload event {};
        std::memcpy(&event, record.payload, sizeof event);
        if (onEvent != nullptr)
            onEvent(offsetEventTime(event.time, timeOffset.load()), event.bytes, event.running, eventTarget);
        cableHandling = CableHandling { this, &record, made, true };
        send(record, true);
        cableHandling = CableHandling {};
        break;
    }
    case kindTimecode: {
        if (record.origin == origin) return;
        if (record.size != static_cast<int>(sizeof(TimecodePayload))) {
            dropped.fetch_add(1);
            return;
        }
        TimecodePayload payload {};
        std::memcpy(&payload, record.payload, sizeof payload);
        if (online.load() && onTimecode != nullptr) {
            const std::int64_t position =
                record.type == timecodeLocate ? offsetPosition(payload.position, timeOffset.load()) : payload.position;
            onTimecode(record.type, position);
        }
        cableHandling = CableHandling { this, &record, made, true };
        send(record, true);
        cableHandling = CableHandling {};
        break;
    }
    default: dropped.fetch_add(1); break;
    }
}

}  // namespace zsp
