#include "zspdll/LinkCable.h"

#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/HmacSha256.h"
#include "zspdll/VE.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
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

constexpr LinkCable::Key cableTestKey { 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32 };
constexpr const char* cableTestNetwork { "127.255.255.255" };

// A cable on the loopback interface listening on base + input and sending to base + output.
void openCable(LinkCable& cable, int input, int output) {
    cable.setBase(cableTestBase);
    cable.setInterface("lo");
    cable.setKey(cableTestKey);
    cable.setInputPort(input);
    cable.setOutputPort(output);
    cable.setActive(true);
}

// Sends raw bytes to the cable's input, as a foreign program on the network might.
void sendRaw(int port, const void* bytes, std::size_t length) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, cableTestNetwork, &address.sin_addr);
    ::sendto(socket, bytes, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(socket);
}

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The datagram of a record as a machine holding the key makes it: the record's header and
// payload (sentPayload bytes), the time made and the MAC.
std::vector<unsigned char> signedDatagram(const LinkCable::Record& record, int sentPayload, const LinkCable::Key& key,
                                          std::int64_t made) {
    std::vector<unsigned char> wire(reinterpret_cast<const unsigned char*>(&record),
                                    reinterpret_cast<const unsigned char*>(&record) + LinkCable::headerSize +
                                        sentPayload);
    const auto* time = reinterpret_cast<const unsigned char*>(&made);
    wire.insert(wire.end(), time, time + sizeof made);
    zsp::HmacSha256 mac(key.data(), key.size());
    mac.add(wire.data(), wire.size());
    const auto digest = mac.finish();
    wire.insert(wire.end(), digest.begin(), digest.end());
    return wire;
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
    bool rightKey;
    std::int64_t age;  // milliseconds before now
    std::uint32_t sequence;
};

// Nothing reaches the ring that is not whole, signed with the ring's key, recent and new.
TEST(LinkCable, ForeignWornOldOrRepeatedDatagramsAreDropped) {
    const std::uint32_t magic = LinkCable::magic;
    const std::uint16_t version = LinkCable::version;
    const ForeignCase cases[] {
        { "other magic", 0x12345678u, version, 0, 0, 0, true, 0, 1 },
        { "other version", magic, 1, 0, 0, 0, true, 0, 2 },
        { "past 64 hops", magic, version, 64, 0, 0, true, 0, 3 },
        { "size not what came", magic, version, 0, 8, 4, true, 0, 4 },
        { "size past the largest payload", magic, version, 0, 400, 0, true, 0, 5 },
        { "signed with another key", magic, version, 0, 0, 0, false, 0, 6 },
        { "made two minutes ago", magic, version, 0, 0, 0, true, 120000, 7 },
        { "made two minutes ahead", magic, version, 0, 0, 0, true, -120000, 8 },
        { "no sequence number", magic, version, 0, 0, 0, true, 0, 0 },
    };
    LinkCable b;
    PacketSink sink;
    b.setPacketCallback(&PacketSink::receive, &sink);
    openCable(b, 5, 6);
    LinkCable::Key otherKey = cableTestKey;
    otherKey[0] ^= 1;
    int expectedDropped = 0;
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkCable::Record record {};
        record.magic = c.magic;
        record.version = c.version;
        record.hops = c.hops;
        record.size = c.declaredSize;
        record.origin = 0xABCD;
        record.type = 256;
        record.sequence = c.sequence;
        const auto wire =
            signedDatagram(record, c.sentPayload, c.rightKey ? cableTestKey : otherKey, nowMilliseconds() - c.age);
        sendRaw(cableTestBase + 5, wire.data(), wire.size());
        ++expectedDropped;
        ASSERT_TRUE(cableWait([&] { return b.getDropped() == expectedDropped; }));
    }
    EXPECT_EQ(b.getUnauthenticated(), 1);
    // Bytes without any MAC at all, the junk of a stranger.
    const unsigned char junk[80] { 0x6B, 0x6E, 0x4C, 0x5A, 2, 0, 0, 0, 8, 0, 0, 0 };
    sendRaw(cableTestBase + 5, junk, sizeof junk);
    ++expectedDropped;
    ASSERT_TRUE(cableWait([&] { return b.getDropped() == expectedDropped; }));
    EXPECT_EQ(b.getUnauthenticated(), 2);

    // A sound datagram after them arrives once: sent again, as a recording would replay
    // it, it is refused.
    LinkCable::Record good {};
    good.magic = magic;
    good.version = version;
    good.hops = 63;
    good.origin = 0xABCD;
    good.type = 256;
    good.sequence = 9;
    const auto wire = signedDatagram(good, 0, cableTestKey, nowMilliseconds());
    sendRaw(cableTestBase + 5, wire.data(), wire.size());
    ASSERT_TRUE(cableWait([&] { return sink.count() == 1; }));
    EXPECT_EQ(b.getDropped(), expectedDropped);
    sendRaw(cableTestBase + 5, wire.data(), wire.size());
    ++expectedDropped;
    ASSERT_TRUE(cableWait([&] { return b.getDropped() == expectedDropped; }));
    EXPECT_EQ(sink.count(), 1U);
}

// Everything the files of a folder that keeps what cables took hold, joined.
std::string takenTexts(const std::string& folder) {
    std::string texts;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return texts;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::ifstream in(folder + "/" + name);
        texts += name + "=" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) + "\n";
    }
    ::closedir(entries);
    return texts;
}

// Records, when a packet reaches the device, what the cable's folder held at that moment.
struct KeptAtHandOver {
    std::string folder;
    std::mutex lock;
    std::vector<std::string> seen;
    static void receive(const void*, void* context) {
        auto* self = static_cast<KeptAtHandOver*>(context);
        const std::string texts = takenTexts(self->folder);
        std::lock_guard guard(self->lock);
        self->seen.push_back(texts);
    }
    std::size_t count() {
        std::lock_guard guard(lock);
        return seen.size();
    }
};

LinkCable::Record takenTestRecord(std::uint32_t sequence) {
    LinkCable::Record record {};
    record.magic = LinkCable::magic;
    record.version = LinkCable::version;
    record.origin = 0xBEEF;
    record.type = 282;
    record.sequence = sequence;
    return record;
}

// A run that never saves (killed, crashed, the power gone) leaves on the disk what it took,
// written before it acted on it: the next run of the program, a new cable on that folder,
// refuses the copy of a datagram the first took, and takes new ones.
TEST(LinkCable, WhatWasTakenIsOnTheDiskBeforeItIsActedOnAndTheNextRunRefusesACopy) {
    testsupport::TemporaryFolder home;
    const std::string folder = home.file("kept/taken");
    const auto first = signedDatagram(takenTestRecord(41), 0, cableTestKey, nowMilliseconds());
    {
        LinkCable cable;
        KeptAtHandOver device;
        device.folder = folder;
        cable.setPacketCallback(&KeptAtHandOver::receive, &device);
        cable.keepTakenIn(folder);
        openCable(cable, 8, 9);
        sendRaw(cableTestBase + 8, first.data(), first.size());
        ASSERT_TRUE(cableWait([&] { return device.count() == 1; }));
        std::lock_guard guard(device.lock);
        // The maker beef, newest number 0x29 (41).
        EXPECT_NE(device.seen[0].find("beef:29:"), std::string::npos) << device.seen[0];
        // Ended without saving anything: what the folder holds is all the next run learns.
    }

    LinkCable again;
    PacketSink sink;
    again.setPacketCallback(&PacketSink::receive, &sink);
    again.keepTakenIn(folder);
    openCable(again, 8, 9);
    sendRaw(cableTestBase + 8, first.data(), first.size());
    ASSERT_TRUE(cableWait([&] { return again.getDropped() == 1; }));
    const auto next = signedDatagram(takenTestRecord(42), 0, cableTestKey, nowMilliseconds());
    sendRaw(cableTestBase + 8, next.data(), next.size());
    ASSERT_TRUE(cableWait([&] { return sink.count() == 1; }));
    EXPECT_EQ(again.getDropped(), 1);
    EXPECT_NE(takenTexts(folder).find("beef:2a:"), std::string::npos) << takenTexts(folder);
}

// What an earlier run left longer ago than a datagram can pass as fresh is removed instead
// of read; a part that run was still writing is not read either. A folder that cannot be
// written leaves the cable acting on nothing rather than on what it cannot keep.
TEST(LinkCable, OldKeptFilesGoAndACableThatCannotKeepWhatItTakesActsOnNothing) {
    testsupport::TemporaryFolder home;
    const std::string folder = home.file("taken");
    ::mkdir(folder.c_str(), 0700);
    // Words as a run heard now would have written them, so that read they would count.
    const auto word = [](const char* origin) {
        char text[96];
        std::snprintf(text, sizeof text, "%s:64:%llx:1:0:0:0", origin, static_cast<long long>(std::time(nullptr)));
        return std::string(text);
    };
    const std::string old = folder + "/00000001.taken";
    std::ofstream(old) << word("beef");
    const ::utimbuf longAgo { std::time(nullptr) - 600, std::time(nullptr) - 600 };
    ASSERT_EQ(::utime(old.c_str(), &longAgo), 0);
    std::ofstream(folder + "/00000002.taken.part") << word("cafe");
    std::ofstream(folder + "/00000003.taken") << word("f00d");
    {
        LinkCable cable;
        cable.keepTakenIn(folder);
        struct stat status { };
        EXPECT_NE(::stat(old.c_str(), &status), 0) << "the old file is gone";
        const std::string kept = cable.getTakenState();
        EXPECT_EQ(kept.find("beef"), std::string::npos) << kept;
        EXPECT_EQ(kept.find("cafe"), std::string::npos) << kept;
        EXPECT_NE(kept.find("f00d:64:"), std::string::npos) << "a recent file is read: " << kept;
    }

    const std::string notAFolder = home.file("file");
    std::ofstream(notAFolder) << "x";
    LinkCable cable;
    PacketSink sink;
    cable.setPacketCallback(&PacketSink::receive, &sink);
    cable.keepTakenIn(notAFolder + "/taken");
    openCable(cable, 14, 15);
    const auto wire = signedDatagram(takenTestRecord(7), 0, cableTestKey, nowMilliseconds());
    sendRaw(cableTestBase + 14, wire.data(), wire.size());
    ASSERT_TRUE(cableWait([&] { return cable.getDropped() == 1; }));
    EXPECT_EQ(sink.count(), 0U);
}

TEST(LinkCable, StaysClosedUntilANetworkIsChosen) {
    LinkCable cable;
    cable.setBase(cableTestBase);
    cable.setKey(cableTestKey);
    cable.setInputPort(7);
    cable.setActive(true);
    EXPECT_FALSE(cable.isListening());
    EXPECT_EQ(cable.writePacket(nullptr, 0, 256, 1, -1), 0);
    cable.setInterface("no such interface");
    EXPECT_FALSE(cable.isListening());
    cable.setInterface("lo");
    EXPECT_TRUE(cable.isListening());
    cable.setInterface("");
    EXPECT_FALSE(cable.isListening());
}

// A device that acts on every packet and passes on those of other machines, as the link
// device does; it counts what it was handed.
struct PassingDevice {
    LinkCable* cable { nullptr };
    std::int32_t id { 0 };
    std::atomic<int> handed { 0 };
    static void receive(const void* record, void* context) {
        auto* self = static_cast<PassingDevice*>(context);
        const auto* bytes = static_cast<const unsigned char*>(record);
        std::int32_t size = 0, sender = 0, type = 0;
        std::memcpy(&size, bytes + 8, 4);
        std::memcpy(&sender, bytes + 20, 4);
        std::memcpy(&type, bytes + 24, 4);
        self->handed.fetch_add(1);
        if (sender != self->id) self->cable->writePacket(bytes + 32, size, type, sender, -1);
    }
};

// Machines that all listen and send on one port (the default ports: input 0, output 0) hear
// every datagram of every machine. Each acts on a packet once and passes it on once; it
// ends when it comes back to its maker, instead of going round for ever.
TEST(LinkCable, MachinesOnOnePortActOnAPacketOnceAndItDiesAtItsMaker) {
    LinkCable cables[3];
    PassingDevice devices[3];
    for (int i = 0; i < 3; ++i) {
        devices[i].cable = &cables[i];
        devices[i].id = 100 + i;
        cables[i].setPacketCallback(&PassingDevice::receive, &devices[i]);
        openCable(cables[i], 20, 20);
    }
    ASSERT_EQ(cables[0].writePacket(nullptr, 0, 256, 100, -1), 1);
    ASSERT_TRUE(cableWait([&] { return devices[0].handed == 1 && devices[1].handed == 1 && devices[2].handed == 1; }));
    // Whatever was still under way has settled by now; nothing more came.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(devices[i].handed.load(), 1) << i;
    // Every copy the others passed on was refused as taken already: two each from the
    // other two machines, none anywhere for a key.
    int dropped = 0;
    for (const LinkCable& cable : cables) {
        dropped += cable.getDropped();
        EXPECT_EQ(cable.getUnauthenticated(), 0);
    }
    EXPECT_EQ(dropped, 6);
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

// A locate from the ring reaches the program as the timecode it reads, whole; the flags'
// detail word, which carries system error numbers, stays clear.
TEST(LinkCable, ARingLocateIsTheEnginesTimecodeWholeAndNoErrorDetail) {
    testsupport::EngineSession session;
    LinkCable& engineSide = LinkCable::engineCable();
    openCable(engineSide, 20, 21);
    VE_ZspLinkSetOnline(1);
    LinkCable other;
    openCable(other, 21, 20);
    VE_error(nullptr);
    // Beyond 32 bits: more than a day at 48 kHz.
    const std::int64_t far = 5'000'000'000;
    other.writeTimecode(LinkCable::timecodeLocate, far);
    std::int32_t detail = -1;
    EXPECT_TRUE(cableWait([&] { return (VE_error(&detail) & VE_ErrorTimecodePosition) != 0; }));
    EXPECT_EQ(detail, 0);
    EXPECT_EQ(VE_getQORNTimeCode(), far);
    VE_ZspLinkSetOnline(0);
    engineSide.setActive(false);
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
        if (c.time >= 0.0) {
            EXPECT_EQ(LinkCable::offsetPosition(static_cast<std::int64_t>(c.time), c.offset),
                      static_cast<std::int64_t>(c.expected));
        }
    }
}

}  // namespace
