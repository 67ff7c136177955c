#include "zspmixer/link/ZspLink.h"

#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspmixer/link/ZspLinkEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One packet written by an engine of the ring.
struct RingWrite {
    int machine;
    std::int32_t type;
    std::int32_t sender;
    std::vector<unsigned char> payload;
};

class FakeRing;

// An engine whose link output is cabled to the next engine's input, in this process.
class FakeLinkEngine : public ZspLinkEngine {
public:
    FakeLinkEngine(FakeRing& ring, int machine, std::uint32_t uniqueId, double nanoseconds)
        : ring(ring), machine(machine), uniqueId(uniqueId), nanoseconds(nanoseconds) { }

    void setReceiverCallback(VE_ZspLinkReceiver callback, void* context) override {
        receiver = callback;
        receiverContext = context;
    }
    void setEventCallback(VE_ZspLinkEventReceiver, void*) override { }
    void setInput(int port) override { input = port; }
    void setOutput(int port) override { output = port; }
    void setActive(bool on) override { active = on; }
    void setOnline(bool on) override { online = on; }
    void setBitWidth(int bits) override { bitWidth = bits; }
    void setTransmitTimecode(bool) override { }
    void setTimeOffset(int) override { }
    std::uint32_t getUniqueId() override { return uniqueId; }
    double getNanoSeconds() override { return nanoseconds; }
    void writePacket(const void* payload, int size, int type, int sender) override;
    void writeEvent(double, double, const unsigned char*, int) override { }
    void getNumPorts(std::int32_t* inputs, std::int32_t* outputs) override {
        *inputs = portCount;
        *outputs = portCount;
    }
    void getPortInfo(int, int index, char* name, std::int16_t* info) override {
        std::snprintf(name, 64, "Port %d", index + 1);
        *info = index < portCount ? 1 : 0;
    }
    void getSampleRate(std::int32_t* rate) override { *rate = 48000; }
    void getLatencies(std::int32_t* inputLatency, std::int32_t* outputLatency) override {
        *inputLatency = 64 + machine;
        *outputLatency = 128 + machine;
    }
    void getDriverName(char* buffer) override { std::strcpy(buffer, driverName.c_str()); }

    FakeRing& ring;
    int machine;
    std::uint32_t uniqueId;
    double nanoseconds;
    VE_ZspLinkReceiver receiver { nullptr };
    void* receiverContext { nullptr };
    int next { 0 };
    int input { -1 };
    int output { -1 };
    bool active { false };
    bool online { false };
    int bitWidth { 0 };
    int portCount { 4 };
    std::string driverName { "Fake" };
};

// Machines cabled 0 -> 1 -> ... -> 0, each a link device on a fake engine. Packets wait on
// the cables until the test lets them run.
class FakeRing {
public:
    explicit FakeRing(int count) {
        for (int i = 0; i < count; ++i) {
            // Ids differ in the low byte too, so that default names differ.
            engines.push_back(std::make_unique<FakeLinkEngine>(*this, i, 0x10u + i, 0x1000 + i));
            engines.back()->next = (i + 1) % count;
        }
        for (auto& engine : engines) links.push_back(new ZspLink(*engine));
        for (ZspLink* link : links) link->applySettings();
    }
    ~FakeRing() {
        for (ZspLink* link : links) link->release();
    }

    struct Delivery {
        int target;
        std::vector<unsigned char> record;
    };

    void post(int from, const void* payload, int size, int type, int sender) {
        writes.push_back({ from, type, sender,
                           std::vector<unsigned char>(static_cast<const unsigned char*>(payload),
                                                      static_cast<const unsigned char*>(payload) +
                                                          (payload != nullptr ? size : 0)) });
        if (!engines[static_cast<std::size_t>(from)]->active) return;  // an inactive engine sends nothing
        std::vector<unsigned char> record(32 + static_cast<std::size_t>(size));
        std::memcpy(record.data() + 8, &size, 4);
        std::memcpy(record.data() + 20, &sender, 4);
        std::memcpy(record.data() + 24, &type, 4);
        if (size > 0) std::memcpy(record.data() + 32, payload, static_cast<std::size_t>(size));
        cables.push_back({ engines[static_cast<std::size_t>(from)]->next, std::move(record) });
    }

    // Delivers until the ring is quiet; false when it never quiets down.
    bool run() {
        for (int steps = 0; steps < 10000; ++steps) {
            if (cables.empty()) return true;
            Delivery delivery = std::move(cables.front());
            cables.pop_front();
            FakeLinkEngine& engine = *engines[static_cast<std::size_t>(delivery.target)];
            if (engine.active && engine.receiver != nullptr)
                engine.receiver(delivery.record.data(), engine.receiverContext);
        }
        return false;
    }

    int countWrites(std::int32_t type) const {
        int count = 0;
        for (const RingWrite& write : writes) count += write.type == type ? 1 : 0;
        return count;
    }
    std::vector<int> writersOf(std::int32_t type) const {
        std::vector<int> machines;
        for (const RingWrite& write : writes)
            if (write.type == type) machines.push_back(write.machine);
        return machines;
    }

    ZspLink& link(int machine) { return *links[static_cast<std::size_t>(machine)]; }
    std::int32_t id(int machine) { return static_cast<std::int32_t>(link(machine).getLinkId()); }
    std::vector<std::int32_t> peerIds(int machine) {
        std::vector<std::int32_t> ids;
        for (const ZspLinkPeer& peer : link(machine).copyPeers()) ids.push_back(peer.linkId);
        return ids;
    }

    std::vector<std::unique_ptr<FakeLinkEngine>> engines;
    std::vector<ZspLink*> links;
    std::deque<Delivery> cables;
    std::vector<RingWrite> writes;
};

void FakeLinkEngine::writePacket(const void* payload, int size, int type, int sender) {
    ring.post(machine, payload, size, type, sender);
}

// Switches every machine active, then lets the ring settle.
void joinAll(FakeRing& ring) {
    for (ZspLink* link : ring.links) link->setActive(true);
    ASSERT_TRUE(ring.run());
}

struct RingCase {
    const char* name;
    int machines;
    std::function<void(FakeRing&)> check;
};

TEST(LinkRing, RingProtocolEdges) {
    const RingCase cases[] {
        { "one machine cabled to itself records itself at position 0", 1,
          [](FakeRing& ring) {
              joinAll(ring);
              const auto peers = ring.link(0).copyPeers();
              ASSERT_EQ(peers.size(), 1U);
              EXPECT_EQ(peers[0].linkId, ring.id(0));
              EXPECT_EQ(peers[0].position, 0);
              EXPECT_EQ(peers[0].sampleRate, 48000.0);
              EXPECT_EQ(peers[0].inputLatency, 64);
              EXPECT_STREQ(peers[0].name, ring.link(0).getMachineName().c_str());
          } },
        { "three machines: the last to join starts the round, every list holds the same order", 3,
          [](FakeRing& ring) {
              joinAll(ring);
              // Machine 2 switched on last: its hello's round is the one that stands.
              ring.link(0).announce();
              ASSERT_TRUE(ring.run());
              const std::vector<std::int32_t> order { ring.id(0), ring.id(1), ring.id(2) };
              for (int m = 0; m < 3; ++m) {
                  SCOPED_TRACE(m);
                  EXPECT_EQ(ring.peerIds(m), order);
                  const auto peers = ring.link(m).copyPeers();
                  for (int i = 0; i < 3; ++i) EXPECT_EQ(peers[static_cast<std::size_t>(i)].position, i);
              }
          } },
        { "switching off says goodbye, forgets the peers and goes offline; the next machine announces", 3,
          [](FakeRing& ring) {
              joinAll(ring);
              ring.link(0).setOnline(true);
              ASSERT_TRUE(ring.run());
              ring.writes.clear();
              ring.link(0).setActive(false);
              ASSERT_TRUE(ring.run());
              EXPECT_EQ(ring.writersOf(ZspLink::goodbyePacket), std::vector<int> { 0 });
              EXPECT_EQ(ring.link(0).getPeerCount(), 0);
              EXPECT_FALSE(ring.link(0).isOnline());
              EXPECT_FALSE(ring.engines[0]->active);
              // The goodbye reached machine 1 before the cable went quiet; it announced.
              EXPECT_EQ(ring.writersOf(ZspLink::helloPacket).front(), 1);
          } },
        { "an info with bit width 16 switches the others, each broadcasting it; width 1 changes nothing", 3,
          [](FakeRing& ring) {
              joinAll(ring);
              ring.writes.clear();
              ring.link(0).setBitWidth(16);
              ring.link(0).sendInfo();
              ASSERT_TRUE(ring.run());
              for (int m = 0; m < 3; ++m) EXPECT_EQ(ring.link(m).getBitWidth(), 16) << m;
              const auto writers = ring.writersOf(ZspLink::bitWidthPacket);
              for (int m = 1; m < 3; ++m) EXPECT_NE(std::find(writers.begin(), writers.end(), m), writers.end()) << m;
              for (int m = 0; m < 3; ++m) ring.link(m).setBitWidth(1);
              ASSERT_TRUE(ring.run());
              ring.link(0).sendInfo();
              ASSERT_TRUE(ring.run());
              for (int m = 0; m < 3; ++m) EXPECT_EQ(ring.link(m).getBitWidth(), 1) << m;
          } },
        { "a renamed machine keeps its name and the others learn it with the next info", 2,
          [](FakeRing& ring) {
              joinAll(ring);
              EXPECT_EQ(ring.link(0).getMachineName(), "Tarvex Win (16)");
              ring.link(0).setName("A name much longer than thirty-one characters");
              ASSERT_TRUE(ring.run());
              EXPECT_EQ(ring.link(0).getMachineName(), "A name much longer than thirty-");
              ring.link(0).applySettings();
              ASSERT_TRUE(ring.run());
              EXPECT_EQ(ring.link(0).getMachineName(), "A name much longer than thirty-");
              bool seen = false;
              for (const ZspLinkPeer& peer : ring.link(1).copyPeers())
                  seen = seen ||
                         (peer.linkId == ring.id(0) && std::string(peer.name) == "A name much longer than thirty-");
              EXPECT_TRUE(seen);
          } },
        { "the studio naming the device leaves each machine its own automatic name", 2,
          [](FakeRing& ring) {
              // What PStudio::addDevice does with every device it adds.
              for (int m = 0; m < 2; ++m) ring.link(m).setName(ZspLink::deviceName);
              joinAll(ring);
              EXPECT_EQ(ring.link(0).getMachineName(), "Tarvex Win (16)");
              EXPECT_EQ(ring.link(1).getMachineName(), "Tarvex Win (17)");
              std::vector<std::string> names;
              for (const ZspLinkPeer& peer : ring.link(1).copyPeers()) names.emplace_back(peer.name);
              std::sort(names.begin(), names.end());
              EXPECT_EQ(names, (std::vector<std::string> { "Tarvex Win (16)", "Tarvex Win (17)" }));
          } },
        { "a packet whose size is not its type's is refused and not passed on", 2,
          [](FakeRing& ring) {
              joinAll(ring);
              ring.writes.clear();
              const unsigned char shortInfo[40] {};
              ring.post(0, shortInfo, 40, ZspLink::infoPacket, 0x777);
              ASSERT_TRUE(ring.run());
              EXPECT_EQ(ring.link(1).getRefusedPackets(), 1);
              EXPECT_EQ(ring.countWrites(ZspLink::infoPacket), 1);  // the one posted, no forward
              EXPECT_EQ(ring.link(1).getPeerCount(), 2);
          } },
        { "a ring-order count outside 0..63 is dropped", 2,
          [](FakeRing& ring) {
              joinAll(ring);
              ring.writes.clear();
              unsigned char order[260] {};
              const std::int16_t count = 64;
              std::memcpy(order + 2, &count, 2);
              ring.post(0, order, 260, ZspLink::ringOrderPacket, 0x777);
              ASSERT_TRUE(ring.run());
              EXPECT_EQ(ring.countWrites(ZspLink::ringOrderPacket), 1);
          } },
        { "an unknown type is dropped", 2,
          [](FakeRing& ring) {
              joinAll(ring);
              ring.writes.clear();
              ring.post(0, nullptr, 0, 300, 0x777);
              ASSERT_TRUE(ring.run());
              EXPECT_EQ(ring.countWrites(300), 1);
          } },
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRing ring(c.machines);
        c.check(ring);
    }
}

TEST(LinkRing, LocatorsFollowRoundOnceAndStopAtTheirSender) {
    TGTransport transport;
    FakeRing ring(3);
    joinAll(ring);
    transport.setLocators(TTime(TTimeDomain::seconds, 1.0, 1.00001), TTime(TTimeDomain::seconds, 1.0, 2.0));
    ring.writes.clear();
    ring.link(0).sendLocators(false);
    ASSERT_TRUE(ring.run());
    // Machine 0 sends, 1 and 2 pass it on, and it ends at 0.
    EXPECT_EQ(ring.writersOf(ZspLink::locatorsPacket), (std::vector<int> { 0, 1, 2 }));
    double left = 0;
    std::memcpy(&left, ring.writes.front().payload.data(), 8);
    EXPECT_EQ(left, std::floor(1.00001 * transport.getSampleRate() + 0.5));
    // Unchanged: nothing goes out unless forced.
    ring.writes.clear();
    ring.link(0).sendLocators(false);
    EXPECT_EQ(ring.countWrites(ZspLink::locatorsPacket), 0);
    ring.link(0).sendLocators(true);
    EXPECT_EQ(ring.countWrites(ZspLink::locatorsPacket), 1);
    ASSERT_TRUE(ring.run());
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

TEST(LinkRing, TempoFollowsRound) {
    TGTransport transport;
    FakeRing ring(2);
    joinAll(ring);
    ring.writes.clear();
    ring.link(0).sendTempo(true);
    transport.getTempoTrack()->setFixedMode(false);
    unsigned char payload[16] {};
    const double tempo = 97.0;
    const std::int32_t fixed = 1;
    std::memcpy(payload, &tempo, 8);
    std::memcpy(payload + 8, &fixed, 4);
    ring.cables.clear();
    ring.post(0, payload, 16, ZspLink::tempoPacket, ring.id(0));
    ASSERT_TRUE(ring.run());
    EXPECT_FLOAT_EQ(transport.getTempoTrack()->getFixedTempo(), 97.0f);
    EXPECT_TRUE(transport.getTempoTrack()->isFixedMode());
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

struct StoredCase {
    const char* name;
    std::function<void(FakeLinkEngine&)> changeSetup;
    bool keepsPorts;
};

TEST(LinkRing, StoredSettingsLoseTheirPortsOnAnotherAudioSetup) {
    const StoredCase cases[] {
        { "same setup", [](FakeLinkEngine&) {}, true },
        { "another driver", [](FakeLinkEngine& e) { e.driverName = "Other"; }, false },
        { "fewer ports", [](FakeLinkEngine& e) { e.portCount = 3; }, false },
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRing ring(1);
        ZspLink& link = ring.link(0);
        link.setInputPort(3);
        link.setOutputPort(2);
        link.setActive(true);
        link.setBitWidth(12);
        FMemoryStream stream;
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(link.writeTo(&archive));
        EXPECT_EQ(stream.getSize(), 168);
        c.changeSetup(*ring.engines[0]);
        FakeRing other(1);
        other.engines[0]->driverName = ring.engines[0]->driverName;
        other.engines[0]->portCount = ring.engines[0]->portCount;
        stream.seek(0, FStream::fromStart);
        FStreamArchive reading(&stream, false);
        ASSERT_TRUE(other.link(0).readFrom(&reading));
        EXPECT_EQ(other.link(0).getInputPort(), c.keepsPorts ? 3 : 0);
        EXPECT_EQ(other.link(0).getOutputPort(), c.keepsPorts ? 2 : 0);
        EXPECT_EQ(other.link(0).isActive(), c.keepsPorts);
        EXPECT_EQ(other.link(0).getBitWidth(), 12);
    }
}

}  // namespace
