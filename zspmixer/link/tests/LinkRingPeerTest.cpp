#include "testsupport/BackgroundProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The key every machine of the tests' rings shares.
constexpr const char* ringPeerKey { "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff" };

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
    // store: the folder the machine keeps its defaults in across runs; empty for none.
    RingMachine(const testsupport::TemporaryFolder& folder, const std::string& name, int base, int input, int output,
                const std::string& store = {})
        : keyScope("LINK_MACHINE_KEY", ringPeerKey),
          storeScope("LINK_MACHINE_STORE", store.empty() ? nullptr : "1"),
          configScope("XDG_CONFIG_HOME", store.empty() ? std::getenv("XDG_CONFIG_HOME") : store.c_str()),
          dataScope("XDG_DATA_HOME", store.empty() ? std::getenv("XDG_DATA_HOME") : store.c_str()),
          commands(folder.file(name + ".commands")),
          output(folder.file(name + ".out")) {
        std::ofstream(commands).flush();
        process = std::make_unique<testsupport::BackgroundProcess>(
            std::vector<std::string> { LINK_MACHINE, commands, std::to_string(base), std::to_string(input),
                                       std::to_string(output) },
            this->output);
    }
    ~RingMachine() {
        if (!killed) {
            send("quit");
            ringPeerWait([&] { return hasLine("closed"); });
        }
        process->stop();
    }
    // Ends the machine's process at once, as a crash or a power cut would: it saves nothing.
    void kill() {
        const std::string id = pid();
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(id)), SIGKILL), 0);
        killed = true;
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

    // The first line starting with the text that comes after the command is sent.
    std::string ask(const std::string& command, const std::string& answer) {
        const std::size_t before = ringPeerLines(output).size();
        send(command);
        std::string found;
        ringPeerWait([&] {
            const std::vector<std::string> lines = ringPeerLines(output);
            for (std::size_t i = before; i < lines.size() && found.empty(); ++i)
                if (lines[i].rfind(answer, 0) == 0) found = lines[i];
            return !found.empty();
        });
        return found;
    }
    // Packets sent, received and refused for the key.
    std::vector<long> counts() {
        std::istringstream words(ask("counts", "counts "));
        std::string word;
        words >> word;
        std::vector<long> values;
        for (long value = 0; words >> value;) values.push_back(value);
        return values;
    }
    // Processor time the machine's process has used so far (user and system).
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + pid() + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command name's closing parenthesis; utime and stime are the
        // 12th and 13th of them.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12) ticks += std::stod(field);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    // The process id the machine printed when it was ready.
    std::string pid() const {
        for (const std::string& line : ringPeerLines(output))
            if (line.rfind("ready ", 0) == 0) return line.substr(6);
        return {};
    }

    // The machine's tempo as its state line gives it.
    std::string tempo() {
        const std::string state = ask("state", "state");
        const std::size_t at = state.find("tempo=");
        return at == std::string::npos ? std::string() : state.substr(at + 6, state.find(' ', at) - at - 6);
    }
    long refused() {
        const std::string line = ask("refused", "refused ");
        return line.empty() ? -1 : std::stol(line.substr(8));
    }

private:
    testsupport::EnvironmentScope keyScope;
    testsupport::EnvironmentScope storeScope;
    testsupport::EnvironmentScope configScope;
    testsupport::EnvironmentScope dataScope;
    std::string commands;
    std::string output;
    std::unique_ptr<testsupport::BackgroundProcess> process;
    bool killed { false };
};

// Sends the recorded 140 BPM datagram of the file to the machine's input port and waits
// until the machine has refused it; answers the tempo the machine then has.
std::string replayTempo(RingMachine& machine, int base, int input, const std::string& kept) {
    const long before = machine.refused();
    const std::string sent = testsupport::runCommand("timeout 20 python3 " LINK_RECORDER " replay " +
                                                     std::to_string(base + input) + " " + kept + " 140 2>&1");
    EXPECT_EQ(sent.rfind("replayed ", 0), 0U) << sent;
    EXPECT_TRUE(ringPeerWait([&] { return machine.refused() > before; })) << "the copy reached the machine";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return machine.tempo();
}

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
    testsupport::BackgroundProcess member({ "python3", LINK_RING_MEMBER, std::to_string(base), "1", "2", ringPeerKey },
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

// Two programs on one machine, both on the link's default ports (input 0, output 0), hear
// every datagram of both. Once they have joined they fall quiet, and a stranger's datagrams
// (without the ring's key) change nothing and start nothing. The link listens on the
// loopback network the machines were given and nowhere else.
TEST(LinkRingPeer, TwoMachinesOnTheDefaultPortsFallQuietAndIgnoreAStranger) {
    testsupport::TemporaryFolder folder;
    const int base = 47500;
    RingMachine a(folder, "a", base, 0, 0);
    RingMachine b(folder, "b", base, 0, 0);
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b.waitFor("ready"));
    a.send("join");
    b.send("join");
    ASSERT_TRUE(ringPeerWait([&] { return a.ask("state", "state").find("peers=2") != std::string::npos; }));
    ASSERT_TRUE(ringPeerWait([&] { return b.ask("state", "state").find("peers=2") != std::string::npos; }));
    // Once both know each other: a tempo sent while the other was still joining is not its to take.
    a.send("tempo 90");
    ASSERT_TRUE(ringPeerWait([&] { return b.ask("state", "state").find("tempo=90") != std::string::npos; }));

    // Quiet: the counters stand still over a second once the join is done.
    std::vector<long> joined;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            joined = a.counts();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            return a.counts() == joined;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(0)));
    ASSERT_EQ(joined.size(), 3U);
    std::printf("packets received while two machines joined: %ld; at rest: 0 per second\n", joined[1]);
    EXPECT_LT(joined[1], 200) << "the join itself is a few dozen packets";
    const std::string before = b.ask("state", "state");

    const std::string sent =
        testsupport::runCommand("timeout 20 python3 " LINK_STRANGER " " + std::to_string(base) + " 2>&1");
    EXPECT_EQ(sent, "sent 5\n");
    // The four that look like the ring's fail their MAC; the junk is refused before that.
    ASSERT_TRUE(ringPeerWait([&] { return a.counts()[2] == 4 && b.counts()[2] == 4; }))
        << "every signed datagram of the stranger is counted";
    const std::vector<long> afterStranger = a.counts();
    const double busyBefore = a.cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double busy = a.cpuSeconds() - busyBefore;
    const std::vector<long> rested = a.counts();
    std::printf("processor time of a machine at rest after the stranger: %.2f s in 2 s\n", busy);
    // A machine that passed packets round for ever kept a processor busy all the time.
    EXPECT_LT(busy, 1.0);
    EXPECT_EQ(rested[0], afterStranger[0]) << "nothing was sent for the stranger";
    EXPECT_EQ(rested[1], joined[1]) << "no packet reached the device";
    EXPECT_EQ(b.ask("state", "state"), before) << "tempo, locators and peers stand";

    // The link's sockets are bound to the loopback network only, never to every address:
    // each machine listens on the network's broadcast address and sends from its own.
    const std::string sockets = testsupport::runCommand("timeout 10 ss -lunpH");
    for (RingMachine* machine : { &a, &b }) {
        int listening = 0;
        int bound = 0;
        std::istringstream lines(sockets);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("pid=" + machine->pid() + ",") == std::string::npos) continue;
            ++bound;
            // State, the two queues, then the local address the socket is bound to.
            std::istringstream fields(line);
            std::string local;
            for (int field = 0; field < 4; ++field) fields >> local;
            EXPECT_EQ(local.rfind("127.", 0), 0U) << line;
            EXPECT_NE(local.find("%lo:"), std::string::npos) << line;
            if (local == "127.255.255.255%lo:" + std::to_string(base)) ++listening;
        }
        EXPECT_EQ(listening, 1) << sockets;
        EXPECT_EQ(bound, 2) << sockets;
    }
}

// Somebody on the network records a tempo datagram of the ring and sends it again later,
// byte for byte: after the receiver switched its link off and on, after it was quit and
// started again with its defaults, and after it moved to another input port. The receiver
// refuses it every time, as it took it once already: the tempo stays.
TEST(LinkRingPeer, ARecordedTempoIsNeverTakenAgainAfterAReopenARestartOrAnotherPort) {
    testsupport::TemporaryFolder folder;
    const int base = 47540;
    const std::string kept = folder.file("kept.hex");
    const std::string recorderOutput = folder.file("recorder.out");
    testsupport::BackgroundProcess recorder({ "python3", LINK_RECORDER, "record", std::to_string(base + 1), kept },
                                            recorderOutput);
    ASSERT_TRUE(ringPeerWait([&] { return ringPeerHasLine(recorderOutput, "ready"); }));
    const std::string store = folder.file("b-defaults");
    RingMachine a(folder, "a", base, 0, 1);
    auto b = std::make_unique<RingMachine>(folder, "b", base, 1, 0, store);
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b->waitFor("ready"));
    const std::string idA = a.id();
    const std::string idB = b->id();
    a.send("join");
    ASSERT_TRUE(a.waitFor("done join"));
    b->send("join");
    ASSERT_TRUE(b->waitForPeers(idB + "@0 " + idA + "@1"));
    for (const char* tempo : { "140", "90" }) {
        a.send(std::string("tempo ") + tempo);
        ASSERT_TRUE(ringPeerWait([&] { return b->tempo() == tempo; })) << tempo;
    }

    const auto replayTo = [&](RingMachine& machine, int input) { return replayTempo(machine, base, input, kept); };
    EXPECT_EQ(replayTo(*b, 1), "90") << "at once";

    b->send("leave");
    ASSERT_TRUE(b->waitFor("done leave"));
    b->send("join");
    ASSERT_TRUE(b->waitForPeers(idB + "@0 " + idA + "@1"));
    EXPECT_EQ(replayTo(*b, 1), "90") << "after Active was switched off and on";

    b.reset();
    b = std::make_unique<RingMachine>(folder, "b-again", base, 1, 0, store);
    ASSERT_TRUE(b->waitFor("ready"));
    const std::string started = b->tempo();
    ASSERT_FALSE(started.empty());
    ASSERT_NE(started, "140");
    b->send("join");
    ASSERT_TRUE(b->waitFor("done join"));
    EXPECT_EQ(replayTo(*b, 1), started) << "after a restart";

    b->send("port 2");
    ASSERT_TRUE(b->waitFor("done port"));
    EXPECT_EQ(replayTo(*b, 2), started) << "on another input port";
    recorder.stop();
}

// The same recording, sent after the receiver was killed (as a crash or a power cut ends a
// program: nothing saved, no goodbye) and started again with its defaults. What it took in
// the run that was killed is still taken; what the ring sends after the restart is taken.
TEST(LinkRingPeer, ARecordedTempoIsNotTakenAgainAfterTheReceiverWasKilled) {
    testsupport::TemporaryFolder folder;
    const int base = 47580;
    const std::string kept = folder.file("kept.hex");
    const std::string recorderOutput = folder.file("recorder.out");
    testsupport::BackgroundProcess recorder({ "python3", LINK_RECORDER, "record", std::to_string(base + 1), kept },
                                            recorderOutput);
    ASSERT_TRUE(ringPeerWait([&] { return ringPeerHasLine(recorderOutput, "ready"); }));
    const std::string store = folder.file("b-defaults");
    RingMachine a(folder, "a", base, 0, 1);
    auto b = std::make_unique<RingMachine>(folder, "b", base, 1, 0, store);
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b->waitFor("ready"));
    const std::string idA = a.id();
    const std::string idB = b->id();
    a.send("join");
    ASSERT_TRUE(a.waitFor("done join"));
    b->send("join");
    ASSERT_TRUE(b->waitForPeers(idB + "@0 " + idA + "@1"));
    for (const char* tempo : { "140", "90" }) {
        a.send(std::string("tempo ") + tempo);
        ASSERT_TRUE(ringPeerWait([&] { return b->tempo() == tempo; })) << tempo;
    }

    b->kill();
    b.reset();
    b = std::make_unique<RingMachine>(folder, "b-again", base, 1, 0, store);
    ASSERT_TRUE(b->waitFor("ready"));
    const std::string started = b->tempo();
    ASSERT_FALSE(started.empty());
    ASSERT_NE(started, "140");
    b->send("join");
    ASSERT_TRUE(b->waitFor("done join"));
    EXPECT_EQ(replayTempo(*b, base, 1, kept), started) << "after the receiver was killed";

    a.send("tempo 100");
    EXPECT_TRUE(ringPeerWait([&] { return b->tempo() == "100"; })) << "the ring still reaches the restarted machine";
    recorder.stop();
}

}  // namespace
