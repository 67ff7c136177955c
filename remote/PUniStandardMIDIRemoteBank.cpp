#include "remote/PUniStandardMIDIRemoteBank.h"

#include "collect/FClass.h"
#include "remote/PUniRemoteBankValueEntry.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PUniStandardMIDIRemoteBank, PUniRemoteBank, 0)

namespace {

struct Assignment {
    const char* controlFormat;
    std::int32_t tag;
    std::uint32_t flags;
};

using Bank = PUniStandardMIDIRemoteBank;
using Value = PUniRemoteBankValueEntry;

constexpr Assignment assignments[] {
    { "Fader %d", Bank::volumeTag, 0 },
    { "Pan %d", Bank::panTag, 0 },
    { "Send-1 %d", Bank::firstSendTag, 0 },
    { "Send-2 %d", Bank::secondSendTag, 0 },
    { "Mute %d", Bank::muteTag, Value::pushButtonFlag | Value::toggleFlag },
};

std::string formatted(const char* format, int first, int second = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

}  // namespace

PUniStandardMIDIRemoteBank::PUniStandardMIDIRemoteBank(PUniRemoteControlMap* map, int channelOffset)
    : PUniRemoteBank(map, formatted(nameFormat, channelOffset + 1, channelOffset + channelCount).c_str()) {
    addDevice(mixerName);
    for (int n = 1; n <= channelCount; ++n) {
        for (const Assignment& assignment : assignments) {
            addEntryByName(
                formatted(assignment.controlFormat, n).c_str(),
                new Value(assignment.tag, channelOffset + n - 1, 0, assignment.flags, PUniDescription::anyLayer));
        }
    }
}
