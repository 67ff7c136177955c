#include "testsupport/remote/SurfaceWire.h"

#include "collect/CmString.h"
#include "devices/PStudio.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverOutSocket.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"

#include <sstream>

namespace remotetest {

namespace {

// The Debian python3 that python3-mido installs into.
constexpr const char* surfaceWirePython { "/usr/bin/python3" };

constexpr const char* surfaceWireDecoder { R"(import sys, mido
for line in open(sys.argv[1]):
    try:
        print(mido.Message.from_bytes([int(byte) for byte in line.split()]))
    except Exception as error:
        print('undecodable: %s' % error)
)" };

}  // namespace

PLoopbackMidiInterface* addLoopbackPorts(PStudio& studio, const char* deviceName) {
    auto* loopback = new PLoopbackMidiInterface(1, 1);
    studio.addDevice(loopback, 0);
    loopback->release();
    const auto store = [&](const char* key, const char* text) {
        studio.writeObjectSetting(deviceName, key, new CmString(text));
    };
    store(PMidiDevice::inputDeviceKey, PLoopbackMidiInterface::interfaceName);
    store(PMidiDevice::inputPortKey, "Loopback In 1");
    store(PMidiDevice::outputDeviceKey, PLoopbackMidiInterface::interfaceName);
    store(PMidiDevice::outputPortKey, "Loopback Out 1");
    loopback->activate();
    return loopback;
}

std::vector<MidiLoopbackOutput::SentMessage> takeWire(PLoopbackMidiInterface& loopback, int waitMilliseconds) {
    MidiLoopbackOutput* output = loopback.getLoopbackOutput(0);
    std::size_t count = 0;
    testsupport::waitUntil(
        [&] {
            const std::size_t now = output->sentSoFar().size();
            const bool still = now == count && loopback.getOutSocket(0)->getQueuedCount() == 0;
            count = now;
            return still;
        },
        std::chrono::milliseconds(waitMilliseconds), std::chrono::milliseconds(100));
    return output->takeSent();
}

std::vector<std::string> midoDecode(const std::vector<MidiLoopbackOutput::SentMessage>& sent,
                                    const testsupport::TemporaryFolder& folder) {
    std::ostringstream lines;
    for (const auto& message : sent) {
        for (std::uint8_t byte : message.bytes) lines << int(byte) << ' ';
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), surfaceWireDecoder);
    std::istringstream output(testsupport::runCommand(std::string("timeout 60 ") + surfaceWirePython + " " +
                                                      folder.file("decode.py") + " " + folder.file("wire.txt")));
    std::vector<std::string> decoded;
    for (std::string line; std::getline(output, line);) decoded.push_back(line);
    return decoded;
}

}  // namespace remotetest
