#include "zspdll/LinkCable.h"

#include "testsupport/WaitUntil.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

using zsp::LinkCable;

bool cableWait(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, std::chrono::seconds(10), std::chrono::milliseconds(5));
}

// Ports far from the default so that a running program is not disturbed.
constexpr int cableTestBase { 47310 };

struct SeenPacket {
    int size;
    int sender;
    int type;
    std::vector<unsigned char> payload;
};

struct PacketSink {
    std::mutex lock;
    std::vector<SeenPacket> packets;

    static void receive(const void* record, void* context) {
        auto* self = static_cast<PacketSink*>(context);
        const auto* bytes = static_cast<const unsigned char*>(record);
        SeenPacket seen {};
        std::memcpy(&seen.size, bytes + 8, 4);
        std::memcpy(&seen.sender, bytes + 20, 4);
        std::memcpy(&seen.type, bytes + 24, 4);
        seen.payload.assign(bytes + 32, bytes + 32 + seen.size);
        std::lock_guard guard(self->lock);
        self->packets.push_back(seen);
    }
    std::size_t count() {
        std::lock_guard guard(lock);
        return packets.size();
    }
};

// A cable listening on base + input and sending to base + output on 127.0.0.1.
void openCable(LinkCable& cable, int input, int output) {
    cable.setEndpoint(cableTestBase, "127.0.0.1");
    cable.setInputPort(input);
    cable.setOutputPort(output);
    cable.setActive(true);
}

// Sends raw bytes to the cable's input, as a foreign program on the network might.
void sendRaw(int port, const void* bytes, std::size_t length) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ::sendto(socket, bytes, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(socket);
}

TEST(LinkCable, PacketArrivesAsRecordWithSizeSenderTypeAndPayload) {
    LinkCable a;
    LinkCable b;
    PacketSink sink;
    b.setPacketCallback(&PacketSink::receive, &sink);
    openCable(a, 0, 1);
    openCable(b, 1, 0);
    const unsigned char payload[8] { 0, 0, 0, 0, 16, 0, 0, 0 };
    ASSERT_EQ(a.writePacket(payload, 8, 280, 0x1234, -1), 1);
    ASSERT_TRUE(cableWait([&] { return sink.count() == 1; }));
    std::lock_guard guard(sink.lock);
    EXPECT_EQ(sink.packets[0].size, 8);
    EXPECT_EQ(sink.packets[0].sender, 0x1234);
    EXPECT_EQ(sink.packets[0].type, 280);
    EXPECT_EQ(sink.packets[0].payload, std::vector<unsigned char>(payload, payload + 8));
}

TEST(LinkCable, DatagramsGoOutWithTimeToLiveOne) {
    LinkCable a;
    EXPECT_EQ(a.getSendTimeToLive(), -1);  // no socket yet
    openCable(a, 3, 3);
    EXPECT_EQ(a.getSendTimeToLive(), 1);
}

struct ForeignCase {
    const char* name;
    std::uint32_t magic;
    std::uint16_t version;
    std::uint8_t hops;
    int declaredSize;
    int sentPayload;
};

TEST(LinkCable, ForeignOrWornDatagramsAreDropped) {
    const ForeignCase cases[] {
        { "other magic", 0x12345678u, LinkCable::version, 0, 0, 0 },
        { "other version", LinkCable::magic, 2, 0, 0, 0 },
        { "past 64 hops", LinkCable::magic, LinkCable::version, 64, 0, 0 },
        { "size not what came", LinkCable::magic, LinkCable::version, 0, 8, 4 },
        { "size past the largest payload", LinkCable::magic, LinkCable::version, 0, 400, 0 },
    };
    LinkCable b;
    PacketSink sink;
    b.setPacketCallback(&PacketSink::receive, &sink);
    openCable(b, 5, 6);
    int expectedDropped = 0;
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkCable::Record record {};
        record.magic = c.magic;
        record.version = c.version;
        record.hops = c.hops;
        record.size = c.declaredSize;
        record.type = 256;
        sendRaw(cableTestBase + 5, &record, static_cast<std::size_t>(LinkCable::headerSize + c.sentPayload));
        ++expectedDropped;
        ASSERT_TRUE(cableWait([&] { return b.getDropped() == expectedDropped; }));
    }
    // A sound datagram after them still arrives: nothing else was let through.
    LinkCable::Record good {};
    good.magic = LinkCable::magic;
    good.version = LinkCable::version;
    good.hops = 63;
    good.type = 256;
    sendRaw(cableTestBase + 5, &good, LinkCable::headerSize);
    ASSERT_TRUE(cableWait([&] { return sink.count() == 1; }));
    EXPECT_EQ(b.getDropped(), expectedDropped);
}

TEST(LinkCable, SourcesOutsideTheMachinesNetworksAreForeign) {
    struct Case {
        const char* address;
        bool local;
    };
    const Case cases[] { { "127.0.0.1", true }, { "127.4.5.6", true }, { "203.0.113.9", false } };
    for (const Case& c : cases) {
        in_addr address {};
        ::inet_pton(AF_INET, c.address, &address);
        EXPECT_EQ(LinkCable::isLocalSource(address.s_addr), c.local) << c.address;
    }
}

struct EventSink {
    std::atomic<int> count { 0 };
    std::atomic<double> time { 0 };
    unsigned char bytes[4] {};
    static void receive(double time, const unsigned char* bytes, int, void* context) {
        auto* self = static_cast<EventSink*>(context);
        std::memcpy(self->bytes, bytes, 4);
        self->time.store(time);
        self->count.fetch_add(1);
    }
};

std::vector<std::pair<int, std::int64_t>> cableTimecodes;
std::mutex cableTimecodeLock;
void noteCableTimecode(int kind, std::int64_t position) {
    std::lock_guard guard(cableTimecodeLock);
    cableTimecodes.emplace_back(kind, position);
}

TEST(LinkCable, EventsAndTimecodeGoRoundUntilTheyReachTheirMaker) {
    // A ring of three: a -> b -> c -> a.
    LinkCable a;
    LinkCable b;
    LinkCable c;
    EventSink seenA;
    EventSink seenB;
    EventSink seenC;
    a.setEventCallback(&EventSink::receive, &seenA);
    b.setEventCallback(&EventSink::receive, &seenB);
    c.setEventCallback(&EventSink::receive, &seenC);
    openCable(a, 10, 11);
    openCable(b, 11, 12);
    openCable(c, 12, 10);
    // b runs 1000 samples early; what it passes on keeps a's times.
    b.setTimeOffset(-1000);
    const unsigned char note[4] { 0x90, 60, 100, 1 };
    ASSERT_EQ(a.writeEvent(4410.0, 44100.0, note, 1), 1);
    ASSERT_TRUE(cableWait([&] { return seenB.count == 1 && seenC.count == 1; }));
    EXPECT_EQ(seenB.time.load(), 3410.0);
    EXPECT_EQ(seenC.time.load(), 4410.0);
    EXPECT_EQ(std::vector<unsigned char>(seenC.bytes, seenC.bytes + 4), std::vector<unsigned char>(note, note + 4));

    cableTimecodes.clear();
    b.setTimecodeCallback(&noteCableTimecode);
    c.setTimecodeCallback(&noteCableTimecode);
    b.setOnline(true);  // only b follows
    a.writeTimecode(LinkCable::timecodeLocate, 96000);
    ASSERT_TRUE(cableWait([&] {
        std::lock_guard guard(cableTimecodeLock);
        return cableTimecodes.size() == 1;
    }));
    // One more event proves the timecode has come round and stopped at a.
    ASSERT_EQ(a.writeEvent(-1.0, 44100.0, note, 0), 1);
    ASSERT_TRUE(cableWait([&] { return seenC.count == 2; }));
    EXPECT_EQ(seenA.count, 0);
    std::lock_guard guard(cableTimecodeLock);
    ASSERT_EQ(cableTimecodes.size(), 1U);
    EXPECT_EQ(cableTimecodes[0], std::make_pair(int(LinkCable::timecodeLocate), std::int64_t(95000)));
}

TEST(LinkCable, TimeOffsetMovesPositionsButNeverBeforeTheStartNorTurnsNowIntoATime) {
    struct Case {
        double time;
        int offset;
        double expected;
    };
    const Case cases[] {
        { 4410.0, 0, 4410.0 },    { 4410.0, 100000, 104410.0 }, { 4410.0, -4410, 0.0 },
        { 4410.0, -100000, 0.0 }, { -1.0, 5000, -1.0 },         { 0.0, 250, 250.0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkCable::offsetEventTime(c.time, c.offset), c.expected) << c.time << " " << c.offset;
        if (c.time >= 0.0)
            EXPECT_EQ(LinkCable::offsetPosition(static_cast<std::int64_t>(c.time), c.offset),
                      static_cast<std::int64_t>(c.expected));
    }
}

}  // namespace
