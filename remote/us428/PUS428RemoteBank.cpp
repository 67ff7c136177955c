#include "remote/us428/PUS428RemoteBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "storage/FRiffChunkIO.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PUS428RemoteBank, PUniRemoteBank, 0)

namespace {

using US428Value = PUniRemoteBankValueEntry;

constexpr const char* us428Category { "US-428" };
constexpr std::uint32_t us428Push { US428Value::pushButtonFlag };
constexpr std::uint32_t us428Toggle { US428Value::toggleFlag };
constexpr std::uint32_t us428NotAutomated { US428Value::notAutomatedFlag };
constexpr std::int32_t us428Device { US428Value::deviceChannel };
constexpr std::int32_t us428Selected { US428Value::selectedChannel };

// The engine mixer's tag and the DS2416 card's for one assignment.
struct US428Tags {
    std::int32_t engine;
    std::int32_t ds2416;
};

constexpr const char* us428EqNames[] { "EQ Lo", "EQ LoMid", "EQ HiMid", "EQ Hi" };
constexpr const char* us428AuxNames[] { "Aux 1", "Aux 2", "Aux 3", "Aux 4" };
// Encoders 1-3 per EQ layer: gain, frequency, quality.
constexpr US428Tags us428EncoderTags[4][3] {
    { { fourCharCode("EQG0"), 21 }, { fourCharCode("EQF0"), 20 }, { fourCharCode("EQQ0"), 22 } },
    { { fourCharCode("EQG1"), 26 }, { fourCharCode("EQF1"), 25 }, { fourCharCode("EQQ1"), 27 } },
    { { fourCharCode("EQG2"), 31 }, { fourCharCode("EQF2"), 30 }, { fourCharCode("EQQ2"), 32 } },
    { { fourCharCode("EQG3"), 36 }, { fourCharCode("EQF3"), 35 }, { fourCharCode("EQQ3"), 37 } },
};
constexpr US428Tags us428SendLevelTags[] { { fourCharCode("FXG0"), 84 },
                                           { fourCharCode("FXG1"), 87 },
                                           { fourCharCode("FXG2"), 96 },
                                           { fourCharCode("FXG3"), 99 } };
constexpr US428Tags us428BandOnTags[] { { fourCharCode("EQO0"), 24 },
                                        { fourCharCode("EQO1"), 29 },
                                        { fourCharCode("EQO2"), 34 },
                                        { fourCharCode("EQO3"), 39 } };
constexpr US428Tags us428SendOnTags[] { { fourCharCode("FXO0"), 86 },
                                        { fourCharCode("FXO1"), 89 },
                                        { fourCharCode("FXO2"), 98 },
                                        { fourCharCode("FXO3"), 101 } };

std::string us428Numbered(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

PUS428RemoteBank::PUS428RemoteBank(PUniRemoteControlMap* map, const char* name, Mixer mixer)
    : PUniRemoteBank(map, name), mixer(mixer) {
    addDevice(transportName);
    addDevice(mixer == Mixer::engine ? engineMixerName : ds2416Name);
    addDevice("Tascam US-428");
    addSharedEntries();
}

PUS428RemoteBank::PUS428RemoteBank(PUniRemoteControlMap* map, const char* name, Mixer mixer,
                                   const int (&channels)[faderCount])
    : PUS428RemoteBank(map, name, mixer) {
    addMixerEntries(channels);
}

int PUS428RemoteBank::mapChannel(int channel, int shift) const {
    if (mixer == Mixer::engine) return PUniRemoteBank::mapChannel(channel, shift);
    const PStudio* studio = PStudio::get();
    const PDevice* card = studio ? studio->findDeviceByName(ds2416Name) : nullptr;
    // The banks look the card's channels up by their ids.
    return card && card->findChannelById(channel) ? channel : -1;
}

void PUS428RemoteBank::addValue(const char* layer, const char* control, std::int32_t tag, std::int32_t chan,
                                std::int32_t device, std::uint32_t flags) {
    auto* entry = new US428Value(tag, chan, device, flags, PUniDescription::anyLayer);
    if (!layer) {
        addEntryByName(control, entry);
        return;
    }
    addLayer(layer);
    addLayerEntry(layer, control, entry);
}

void PUS428RemoteBank::addCommand(const char* layer, const char* control, const char* category, const char* action,
                                  std::uint32_t flags) {
    if (layer) addLayer(layer);
    addCommandEntry(control, category, action, flags, layer);
}

void PUS428RemoteBank::addSharedEntries() {
    struct Key {
        const char* name;
        std::int32_t tag;
        std::uint32_t flags;
    };
    static constexpr Key keys[] { { "Rewind", 4020, us428NotAutomated },
                                  { "Forward", 4019, us428NotAutomated },
                                  { "Play", 4017, us428NotAutomated | us428Push },
                                  { "Stop", 4018, us428NotAutomated | us428Push },
                                  { "Record", 4021, us428NotAutomated | us428Toggle | us428Push } };
    for (const Key& key : keys) addValue(nullptr, key.name, key.tag, us428Device, transportDevice, key.flags);
    for (const Key& key : keys)
        addValue(nullptr, (std::string(key.name) + " LED").c_str(), key.tag, us428Device, transportDevice,
                 us428NotAutomated);
    addCommand("Locator", "Locator 1", "Transport", "To Left Locator", us428Push);
    addCommand("Locator", "Locator 2", "Transport", "To Right Locator", us428Push);
    addCommand("Locator", "Locator Set", us428Category, "Set Locator", 0);
    addCommand("Set Locator", "Locator 1", "Transport", "Set Left Locator", us428Push);
    addCommand("Set Locator", "Locator 2", "Transport", "Set Right Locator", us428Push);
    addCommand("Set Locator", "Locator Set", us428Category, "Locator", 0);
    addCommand(nullptr, "Bank Left", us428Category, "Bank Decrement", us428Push);
    addCommand(nullptr, "Bank Right", us428Category, "Bank Increment", us428Push);
    addCommand(nullptr, "F2", "Windows", "Close", us428Push);
    addCommand(nullptr, "F3", "Windows", "Cycle", us428Push);
}

void PUS428RemoteBank::addMixerEntries(const int (&channels)[faderCount]) {
    const bool engine = mixer == Mixer::engine;
    for (int n = 1; n <= faderCount; ++n)
        addValue(nullptr, us428Numbered("Fader %d", n).c_str(), engine ? 1025 : 0, channels[n - 1], mixerDevice, 0);
    addValue(nullptr, "Null", 0, us428Device, remoteDevice, us428Toggle | us428Push);
    addValue(nullptr, "Null LED", 0, us428Device, remoteDevice, us428Toggle | us428Push);
    for (int n = 1; n <= faderCount; ++n) {
        addValue("No Compare", us428Numbered("Select %d LED", n).c_str(), 4000, channels[n - 1], mixerDevice,
                 us428NotAutomated);
        addValue("No Compare", us428Numbered("Rec %d LED", n).c_str(), engine ? 4002 : 4000, channels[n - 1],
                 mixerDevice, us428NotAutomated);
    }
    for (int n = 1; n <= faderCount; ++n) {
        addValue("Compare", us428Numbered("Select %d LED", n).c_str(), n, us428Device, remoteDevice, us428NotAutomated);
        addValue("Compare", us428Numbered("Rec %d LED", n).c_str(), 8 + n, us428Device, remoteDevice,
                 us428NotAutomated);
    }
    if (engine)
        addValue(nullptr, "Fader Master", 5007, us428Device, mixerDevice, 0);
    else
        addValue(nullptr, "Fader Master", 0, 48, mixerDevice, 0);
    addValue(nullptr, "Encoder 4", engine ? 1026 : 9, us428Selected, mixerDevice, 0);
    addEncoderEntries();
    addWheelEntries();
    addStripEntries(channels);
    addAssignEntries();
    addCommand(nullptr, "F1", "Devices", engine ? engineMixerName : "DSP-Factory Input Mixer", us428Push);
}

void PUS428RemoteBank::addEncoderEntries() {
    const bool engine = mixer == Mixer::engine;
    for (int band = 0; band < 4; ++band) {
        for (int encoder = 0; encoder < 3; ++encoder) {
            const US428Tags& tags = us428EncoderTags[band][encoder];
            addValue(us428EqNames[band], us428Numbered("Encoder %d", encoder + 1).c_str(),
                     engine ? tags.engine : tags.ds2416, us428Selected, mixerDevice, 0);
        }
    }
}

void PUS428RemoteBank::addWheelEntries() {
    const bool engine = mixer == Mixer::engine;
    addValue("Shuttle", "Data Wheel", 4026, us428Device, transportDevice, 0);
    for (const char* aux : us428AuxNames) addCommand("Shuttle", aux, us428Category, aux, us428Push);
    for (int layer = 0; layer < 4; ++layer) {
        const US428Tags& tags = us428SendLevelTags[layer];
        addValue(us428AuxNames[layer], "Data Wheel", engine ? tags.engine : tags.ds2416, us428Selected, mixerDevice, 0);
        for (int button = 0; button < 4; ++button)
            addCommand(us428AuxNames[layer], us428AuxNames[button], us428Category,
                       button == layer ? "Shuttle" : us428AuxNames[button], us428Push);
    }
}

void PUS428RemoteBank::addStripEntries(const int (&channels)[faderCount]) {
    const bool engine = mixer == Mixer::engine;
    for (int n = 1; n <= faderCount; ++n) {
        addValue("Mute", us428Numbered("Mute %d", n).c_str(), engine ? 1027 : 7, channels[n - 1], mixerDevice,
                 us428Toggle | us428Push);
        addValue("Mute", us428Numbered("Mute %d LED", n).c_str(), engine ? 1027 : 7, channels[n - 1], mixerDevice, 0);
    }
    addCommand("Mute", "Solo", us428Category, "Solo", us428Push);
    for (int n = 1; n <= faderCount; ++n) {
        addValue("Solo", us428Numbered("Mute %d", n).c_str(), engine ? 1028 : 8, channels[n - 1], mixerDevice,
                 us428NotAutomated | us428Toggle | us428Push);
        addValue("Solo", us428Numbered("Mute %d LED", n).c_str(), engine ? 1028 : 8, channels[n - 1], mixerDevice, 0);
    }
    addCommand("Solo", "Solo", us428Category, "Mute", us428Push);
    for (int n = 1; n <= faderCount; ++n)
        addValue("Select", us428Numbered("Select %d", n).c_str(), 4000, channels[n - 1], mixerDevice,
                 us428NotAutomated | us428Push);
    // On the engine mixer Rec Enable is held (it acts on press and release); on the card each press toggles.
    const std::uint32_t recEnableFlags = engine ? 0 : us428Push;
    addCommand("Select", "Rec Enable", us428Category, "Rec Enable", recEnableFlags);
    for (int n = 1; n <= faderCount; ++n) {
        if (engine)
            addValue("Rec Enable", us428Numbered("Select %d", n).c_str(), 4002, channels[n - 1], mixerDevice,
                     us428NotAutomated | us428Toggle | us428Push);
        else
            addValue("Rec Enable", us428Numbered("Select %d", n).c_str(), 4000, channels[n - 1], mixerDevice,
                     us428Push);
    }
    addCommand("Rec Enable", "Rec Enable", us428Category, "Select", recEnableFlags);
}

void PUS428RemoteBank::addAssignEntries() {
    const bool engine = mixer == Mixer::engine;
    static constexpr const char* assignButtons[] { "EQ Hi", "EQ HiMid", "EQ LoMid", "EQ Lo",
                                                   "Aux 1", "Aux 2",    "Aux 3",    "Aux 4" };
    for (const char* button : assignButtons) addCommand("No Assign", button, us428Category, button, us428Push);
    static constexpr const char* assignLeds[] { "EQ Lo LED", "EQ LoMid LED", "EQ HiMid LED", "EQ Hi LED",
                                                "Aux 1 LED", "Aux 2 LED",    "Aux 3 LED",    "Aux 4 LED" };
    for (const char* led : assignLeds) addCommand("No Assign", led, us428Category, "Empty", 0);
    addCommand("No Assign", "Assign", us428Category, "Assign", us428Push);
    for (int band = 0; band < 4; ++band) {
        const US428Tags& tags = us428BandOnTags[band];
        addValue("Assign", us428EqNames[band], engine ? tags.engine : tags.ds2416, us428Selected, mixerDevice,
                 us428Toggle | us428Push);
    }
    for (int send = 0; send < 4; ++send) {
        const US428Tags& tags = us428SendOnTags[send];
        addValue("Assign", us428AuxNames[send], engine ? tags.engine : tags.ds2416, us428Selected, mixerDevice,
                 us428Toggle | us428Push);
    }
    for (int band = 0; band < 4; ++band) {
        const US428Tags& tags = us428BandOnTags[band];
        addValue("Assign", (std::string(us428EqNames[band]) + " LED").c_str(), engine ? tags.engine : tags.ds2416,
                 us428Selected, mixerDevice, 0);
    }
    for (int send = 0; send < 4; ++send) {
        const US428Tags& tags = us428SendOnTags[send];
        addValue("Assign", (std::string(us428AuxNames[send]) + " LED").c_str(), engine ? tags.engine : tags.ds2416,
                 us428Selected, mixerDevice, 0);
    }
    addCommand("Assign", "Assign", us428Category, "No Assign", us428Push);
}
