#include "sync/tests/GeneratorFixture.h"

#include "midi/PMidiDriverOutSocket.h"
#include "sync/SyncSendPorts.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "transport/TTimer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace generatortest {

std::vector<std::string> decodedByMido(const std::vector<Sent>& messages) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.file("messages.hex");
    {
        std::ofstream out(path);
        for (const Sent& message : messages) {
            for (const std::uint8_t byte : message.bytes) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x", byte);
                out << digits;
            }
            out << '\n';
        }
    }
    const std::string script = "import mido,sys\n"
                               "for line in open(sys.argv[1]):\n"
                               "  m=mido.Message.from_bytes(bytes.fromhex(line.strip()))\n"
                               "  d=m.dict(); t=d.pop('type'); d.pop('time',None)\n"
                               "  print(' '.join([t]+['%s=%s' % (k, d[k]) for k in sorted(d)]))\n";
    const std::string output = testsupport::runCommand("/usr/bin/python3 -c \"" + script + "\" " + path + " 2>&1");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void GeneratorTest::SetUp() {
    MidiStudioTest::SetUp();
    ASSERT_TRUE(TTimer::setTimeSource(&clock));
    transport = std::make_unique<TGTransport>();
    ASSERT_TRUE(transport->openClock());
    ASSERT_TRUE(clock.waitForSleeper());
    loopback->activate();
}

void GeneratorTest::TearDown() {
    // The interface follows the transport while active: it leaves it first.
    loopback->deactivate();
    transport->closeClock();
    transport.reset();
    EXPECT_TRUE(TTimer::setTimeSource(nullptr));
    MidiStudioTest::TearDown();
}

void GeneratorTest::storeSendPort(const char* key) {
    const CmText device = loopback->getNameText();
    const CmText input = loopback->getOutSocket(0)->getNameText();
    const char* const names[] { device.getChars(), input.getChars() };
    syncsendports::storePairs(key, names, 2);
}

void GeneratorTest::run(double seconds) {
    const auto count = static_cast<int>(std::lround(seconds * 1e9 / tickNanoseconds));
    for (int i = 0; i < count; ++i) {
        clock.advance(tickNanoseconds);
        ASSERT_TRUE(clock.waitForSleeper());
    }
}

void GeneratorTest::locateTo(double seconds) {
    transport->locate(TTime(TTimeDomain::secondsDomain, seconds));
    run(0.02);
    ASSERT_EQ(transport->getRunState(), TGTransport::located);
}

void GeneratorTest::startRunning() {
    transport->start();
    for (int i = 0; i < 100 && transport->getRunState() != TGTransport::running; ++i) run(0.02);
    ASSERT_EQ(transport->getRunState(), TGTransport::running);
}

std::vector<Sent> GeneratorTest::sent() {
    // The output thread sends timed items when it wakes; what is queued goes now, in order.
    loopback->getOutSocket(0)->processDue(std::numeric_limits<double>::infinity());
    std::vector<Sent> messages;
    for (const auto& message : wire()->takeSent()) messages.push_back({ message.bytes, message.dueTime });
    return messages;
}

std::vector<Sent> GeneratorTest::sentOnceAny() {
    std::vector<Sent> messages;
    testsupport::waitUntil([&] { return !(messages = sent()).empty(); }, std::chrono::seconds(5),
                           std::chrono::milliseconds(5));
    return messages;
}

}  // namespace generatortest
