// What the output sockets put on the wire, read back by python3-mido's own
// MIDI byte decoder (Message.from_bytes).

#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiString.h"
#include "midi/PSysexEvent.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/midi/MidiSocketFixture.h"

#include <sstream>

using namespace miditest;

namespace {

// The Debian python3 that python3-mido installs into.
constexpr const char* python { "/usr/bin/python3" };

constexpr const char* decoder { R"(import sys, mido
for line in open(sys.argv[1]):
    print(mido.Message.from_bytes([int(byte, 16) for byte in line.split()]))
)" };

std::vector<std::string> midoDecode(const std::vector<MidiLoopbackOutput::SentMessage>& sent) {
    testsupport::TemporaryFolder folder;
    std::ostringstream lines;
    for (const auto& message : sent) {
        for (std::uint8_t byte : message.bytes) lines << std::hex << int(byte) << ' ';
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), decoder);
    std::istringstream output(
        testsupport::runCommand(std::string(python) + " " + folder.file("decode.py") + " " + folder.file("wire.txt")));
    std::vector<std::string> decoded;
    for (std::string line; std::getline(output, line);) decoded.push_back(line);
    return decoded;
}

}  // namespace

TEST_F(MidiStudioTest, PeerMidoDecodesEveryMessageTheSocketsSend) {
    PMidiDriverOutSocket* socket = loopback->getOutSocket(0);
    PMidiOutput track(nullptr, "MIDI Out");
    track.connect(socket);
    socket->activate();

    FSharedHolder<PMidiEvent> noteOn = item(0x93, 60, 100, 1.0, 0.5);
    noteOn->setOffVelocity(64);
    socket->pushData(noteOn.get());
    socket->pushData(item(0xB3, 7, 90, 1.2).get());
    socket->pushData(item(0xC3, 5, 255, 1.3).get());
    socket->pushData(item(0xD3, 40, 127, 1.4).get());
    FSharedHolder<PMidiEvent> bend = item(0xE3, 0, 0, 1.6);
    bend->set14BitValue(8192 + 1000);
    socket->pushData(bend.get());
    const std::uint8_t bytes[] { 0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7 };
    FSharedHolder<PMidiEvent> sysex(new PSysexEvent(bytes, 6));
    sysex->setStart(1.7);
    socket->pushData(sysex.get());
    FSharedHolder<PMidiEvent> bankAndProgram(new PMidiString());
    static_cast<PMidiString*>(bankAndProgram.get())->add(new PMidiEvent(0xB3, 32, 2));
    static_cast<PMidiString*>(bankAndProgram.get())->add(new PMidiEvent(0xC3, 9, 0));
    socket->pushData(bankAndProgram.get());
    socket->pushData(item(0xFF, 0, 0).get());
    socket->processDue(2.0);

    const std::vector<std::string> expected {
        "control_change channel=3 control=32 value=2 time=0",
        "program_change channel=3 program=9 time=0",
        "reset time=0",
        "note_on channel=3 note=60 velocity=100 time=0",
        "control_change channel=3 control=7 value=90 time=0",
        "program_change channel=3 program=5 time=0",
        "aftertouch channel=3 value=40 time=0",
        "note_off channel=3 note=60 velocity=64 time=0",
        "pitchwheel channel=3 pitch=1000 time=0",
        "sysex data=(67,16,76,0) time=0",
    };
    EXPECT_EQ(midoDecode(wire()->takeSent()), expected);
    track.disconnectAll();
}
