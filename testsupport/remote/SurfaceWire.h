#pragma once

// A surface driver's wire in the peer tests: the loopback MIDI interface as
// the driver's stored ports, and python3-mido reading what the driver sent,
// so that every message is checked by a decoder nobody here wrote.

#include "platform/midi/MidiLoopbackOutput.h"
#include "testsupport/TemporaryFolder.h"

#include <string>
#include <vector>

class PLoopbackMidiInterface;
class PStudio;

namespace remotetest {

// The loopback interface added to the studio and stored as the device's ports, active.
PLoopbackMidiInterface* addLoopbackPorts(PStudio& studio, const char* deviceName);
// Everything the loopback output sent once it stayed quiet for 100 ms (at most the time given).
std::vector<MidiLoopbackOutput::SentMessage> takeWire(PLoopbackMidiInterface& loopback, int waitMilliseconds);
// mido's text for each message ("control_change channel=15 control=120 value=1 time=0"), in order.
std::vector<std::string> midoDecode(const std::vector<MidiLoopbackOutput::SentMessage>& sent,
                                    const testsupport::TemporaryFolder& folder);

}  // namespace remotetest
