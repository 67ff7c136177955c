#include "zspdll/LinkCable.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

void LinkCable::setEndpoint(int newBase, const std::string& newDestination) {
    std::lock_guard guard(lock);
    base = newBase;
    destination = newDestination.empty() ? std::string(defaultDestination) : newDestination;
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
    bool reopen = false;
    {
        std::lock_guard guard(lock);
        reopen = port != inputPort && active.load();
        inputPort = port;
    }
    if (reopen) {
        setActive(false);
        setActive(true);
    }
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
    sendSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sendSocket >= 0) {
        // The ring stays on the local network.
        const int ttl = 1;
        ::setsockopt(sendSocket, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
        ::setsockopt(sendSocket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        const int yes = 1;
        ::setsockopt(sendSocket, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    }
    receiveSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (receiveSocket >= 0) {
        const int yes = 1;
        ::setsockopt(receiveSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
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

bool LinkCable::send(const Record& record) {
    std::lock_guard guard(lock);
    if (sendSocket < 0) return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(base + outputPort));
    if (::inet_pton(AF_INET, destination.c_str(), &address.sin_addr) != 1) return false;
    const auto length = static_cast<std::size_t>(headerSize + record.size);
    return ::sendto(sendSocket, &record, length, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
           static_cast<ssize_t>(length);
}

int LinkCable::writePacket(const void* payload, int size, int type, int sender, int channel) {
    if (!active.load() || size < 0 || size > maxPayload || (size > 0 && payload == nullptr)) return 0;
    Record record {};
    record.magic = magic;
    record.version = version;
    record.kind = kindPacket;
    record.size = size;
    record.channel = channel;
    record.origin = origin;
    record.sender = sender;
    record.type = type;
    if (size > 0) std::memcpy(record.payload, payload, static_cast<std::size_t>(size));
    return send(record) ? 1 : 0;
}

int LinkCable::writeEvent(double time, double sampleRate, const unsigned char* bytes, int running) {
    if (!active.load() || bytes == nullptr) return 0;
    Record record {};
    record.magic = magic;
    record.version = version;
    record.kind = kindEvent;
    record.size = sizeof(EventPayload);
    record.channel = -1;
    record.origin = origin;
    EventPayload event {};
    event.time = time;
    event.sampleRate = sampleRate;
    std::memcpy(event.bytes, bytes, 4);
    event.running = running;
    std::memcpy(record.payload, &event, sizeof event);
    return send(record) ? 1 : 0;
}

void LinkCable::writeTimecode(int kind, std::int64_t position) {
    if (!active.load() || !transmitTimecode.load()) return;
    Record record {};
    record.magic = magic;
    record.version = version;
    record.kind = kindTimecode;
    record.size = sizeof(TimecodePayload);
    record.channel = -1;
    record.origin = origin;
    record.type = kind;
    const TimecodePayload payload { position };
    std::memcpy(record.payload, &payload, sizeof payload);
    send(record);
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
    Record record {};
    while (!stopping.load()) {
        pollfd waiting { socket, POLLIN, 0 };
        if (::poll(&waiting, 1, cableReceivePollMs) <= 0) continue;
        sockaddr_in source {};
        socklen_t sourceLength = sizeof source;
        const ssize_t length =
            ::recvfrom(socket, &record, sizeof record, 0, reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (length <= 0) continue;
        handleDatagram(record, static_cast<int>(length), source.sin_addr.s_addr);
    }
}

void LinkCable::handleDatagram(Record& record, int length, std::uint32_t sourceAddress) {
    if (length < headerSize || record.magic != magic || record.version != version || record.hops >= maxHops ||
        record.size < 0 || record.size > maxPayload || length != headerSize + record.size ||
        !isLocalSource(sourceAddress)) {
        dropped.fetch_add(1);
        return;
    }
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
        if (onPacket != nullptr) onPacket(&record, packetTarget);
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
        send(record);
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
        send(record);
        break;
    }
    default: dropped.fetch_add(1); break;
    }
}

}  // namespace zsp
