#include "testsupport/BackgroundProcess.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ringPeerLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool ringPeerWait(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, std::chrono::seconds(20), std::chrono::milliseconds(20));
}

bool ringPeerHasLine(const std::string& path, const std::string& text) {
    for (const std::string& line : ringPeerLines(path))
        if (line.rfind(text, 0) == 0) return true;
    return false;
}

// A link machine in a process of its own, driven through its command file.
class RingMachine {
public:
    RingMachine(const testsupport::TemporaryFolder& folder, const std::string& name, int base, int input, int output)
        : commands(folder.file(name + ".commands")), output(folder.file(name + ".out")) {
        std::ofstream(commands).flush();
        process = std::make_unique<testsupport::BackgroundProcess>(
            std::vector<std::string> { LINK_MACHINE, commands, std::to_string(base), std::to_string(input),
                                       std::to_string(output) },
            this->output);
    }
    ~RingMachine() {
        send("quit");
        ringPeerWait([&] { return hasLine("done quit"); });
        process->stop();
    }
    void send(const std::string& command) { std::ofstream(commands, std::ios::app) << command << "\n"; }
    bool hasLine(const std::string& text) const { return ringPeerHasLine(output, text); }
    bool waitFor(const std::string& text) const {
        return ringPeerWait([&] { return hasLine(text); });
    }
    std::string id() {
        send("id");
        std::string found;
        ringPeerWait([&] {
            for (const std::string& line : ringPeerLines(output))
                if (line.rfind("id ", 0) == 0) found = line.substr(3);
            return !found.empty();
        });
        return found;
    }
    // Asks for the peer list until it is the one given ("<id>@<position> ...").
    bool waitForPeers(const std::string& expected) {
        return ringPeerWait([&] {
            send("peers");
            return hasLine("peers " + expected);
        });
    }
    std::uint32_t errorBits() const {
        std::uint32_t bits = 0;
        for (const std::string& line : ringPeerLines(output))
            if (line.rfind("error ", 0) == 0)
                bits |= static_cast<std::uint32_t>(std::stoul(line.substr(6), nullptr, 16));
        return bits;
    }

private:
    std::string commands;
    std::string output;
    std::unique_ptr<testsupport::BackgroundProcess> process;
};

TEST(LinkRingPeer, TwoEnginesFormARingCarryMidiAndTransport) {
    testsupport::TemporaryFolder folder;
    const int base = 47420;
    RingMachine a(folder, "a", base, 0, 1);
    RingMachine b(folder, "b", base, 1, 0);
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b.waitFor("ready"));
    const std::string idA = a.id();
    const std::string idB = b.id();
    ASSERT_FALSE(idA.empty());
    ASSERT_NE(idA, idB);

    a.send("join");
    ASSERT_TRUE(a.waitFor("done join"));
    b.send("online");
    // b joined last: its round gives it position 0 and a position 1, on both machines.
    ASSERT_TRUE(a.waitForPeers(idB + "@0 " + idA + "@1"));
    ASSERT_TRUE(b.waitForPeers(idB + "@0 " + idA + "@1"));

    a.send("note 2 60");
    ASSERT_TRUE(b.waitFor("midi 2 144 60 100"));
    EXPECT_FALSE(b.hasLine("midi 1"));

    struct Step {
        const char* command;
        std::uint32_t flag;
    };
    const Step steps[] { { "start", 0x0002 }, { "stop", 0x0004 }, { "locate 96000", 0x0080 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        a.send(step.command);
        EXPECT_TRUE(ringPeerWait([&] { return (b.errorBits() & step.flag) != 0; }));
    }
    // a is not online: the transport of the ring does not move it.
    EXPECT_EQ(a.errorBits() & 0x0086u, 0u);
}

TEST(LinkRingPeer, AForeignRingMemberDecodesAndForwardsEveryKind) {
    testsupport::TemporaryFolder folder;
    const int base = 47460;
    const std::string memberOutput = folder.file("member.out");
    testsupport::BackgroundProcess member({ "python3", LINK_RING_MEMBER, std::to_string(base), "1", "2" },
                                          memberOutput);
    ASSERT_TRUE(ringPeerWait([&] { return ringPeerHasLine(memberOutput, "ready"); }));
    RingMachine a(folder, "a", base, 0, 1);
    RingMachine b(folder, "b", base, 2, 0);
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b.waitFor("ready"));
    const std::string idA = a.id();
    const std::string idB = b.id();

    a.send("join");
    ASSERT_TRUE(a.waitFor("done join"));
    b.send("online");
    ASSERT_TRUE(a.waitForPeers(idB + "@0 " + idA + "@1"));
    ASSERT_TRUE(b.waitForPeers(idB + "@0 " + idA + "@1"));

    a.send("locators 1 2");
    a.send("tempo 100");
    a.send("note 1 64");
    a.send("start");
    ASSERT_TRUE(b.waitFor("midi 1 144 64 100"));
    ASSERT_TRUE(ringPeerWait([&] { return (b.errorBits() & 0x0002u) != 0; }));
    a.send("bits 16");
    ASSERT_TRUE(a.waitFor("done bits"));
    a.send("leave");
    ASSERT_TRUE(a.waitFor("done leave"));

    const std::vector<std::string> kinds { "packet 256",
                                           "packet 257",
                                           "packet 258",
                                           "packet 259 left=44100 right=88200 cycle=0",
                                           "packet 280 width=16",
                                           "packet 281",
                                           "packet 282 tempo=100",
                                           "event time=-1 status=144 data1=64 data2=100 port=0",
                                           "timecode 1" };
    for (const std::string& kind : kinds)
        EXPECT_TRUE(ringPeerWait([&] { return ringPeerHasLine(memberOutput, kind); })) << kind;
    EXPECT_FALSE(ringPeerHasLine(memberOutput, "refused"));
    member.stop();
}

}  // namespace
