#include "zspinterfaces/Lv2PluginList.h"

#include "platform/lv2/Lv2Catalog.h"
#include "zspinterfaces/Lv2Plugin.h"

#include <algorithm>
#include <memory>
#include <strings.h>

namespace {

struct Lv2PluginListState {
    std::vector<Lv2Plugin*> entries;
    int enumerated { 0 };

    ~Lv2PluginListState() {
        for (Lv2Plugin* plugin : entries) plugin->release();
    }
};

// The holder is never destroyed: the program's plug-in manager, itself a static, clears the
// list when it goes at exit, and the runtime may destroy statics of two files in either order.
std::unique_ptr<Lv2PluginListState>& lv2PluginListState() {
    static auto* state = new std::unique_ptr<Lv2PluginListState>;
    return *state;
}

Lv2PluginListState& lv2PluginListMade() {
    auto& state = lv2PluginListState();
    if (state == nullptr) state = std::make_unique<Lv2PluginListState>();
    return *state;
}

bool lv2PluginListPassesPinTest(const Lv2PluginInfo& plugin) {
    return plugin.hostable && plugin.audioInputs() >= 1 && plugin.audioInputs() <= 2 &&
           plugin.audioOutputs() == plugin.audioInputs();
}

}  // namespace

const std::vector<std::string>& Lv2PluginList::builtInExclusions() {
    static const std::vector<std::string> names {
        "ZSPActiveMovieInput",
        "ZSPActiveMovieOutput",
        "MPEGAudioCodec",
        "ACMWrapper",
        "VoxwareMetaVoiceAudioDecoder",
        "VoxwareMetaSoundAudioDecoder",
        "Indeo(R)audiosoftware",
        "IndeoAudioSoftware",
        "InfinitePinTeeFilter",
        "AudioPlugInChainerDemo",
        "AudioPlugInChainer",
        "PCM",
        "G711Codec",
        "MicrosoftPCMAudioMixer",
        "CreativeSoundBlasterPCI",
        "SBLive!WaveDevice",
        "IMAADPCM",
        "MicrosoftADPCM",
        "MicrosoftKernelAudioMixer",
        "Delta1010",
        "SBLive!MidiUART",
        "Korvo2",
        "Korvo5",
        "VIAAudio(WAVE)",
        "SampleGrabber",
        "SoundMAXDigitalAudio",
        "CrystalSoundFusion(tm)",
    };
    return names;
}

std::string Lv2PluginList::normalise(const std::string& name) {
    std::string kept;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (c == ' ' || c == '-' || c == '.' || code >= 123) continue;
        if (kept.size() == normalisedLength) break;
        kept += c;
    }
    return kept;
}

bool Lv2PluginList::isExcluded(const std::string& name, const std::vector<std::string>& exclusions) {
    const std::string normalised = normalise(name);
    return std::any_of(exclusions.begin(), exclusions.end(), [&normalised](const std::string& excluded) {
        return strcasecmp(excluded.c_str(), normalised.c_str()) == 0;
    });
}

int Lv2PluginList::enumerate(const std::vector<std::string>* exclusions) {
    const std::vector<std::string>& excluded = exclusions != nullptr ? *exclusions : builtInExclusions();
    Lv2PluginListState& state = lv2PluginListMade();
    state.enumerated = 0;
    const Lv2Catalog catalog;
    int scanned = 0;
    for (const Lv2PluginInfo& plugin : catalog.plugins()) {
        if (scanned++ == scanLimit) break;
        if (!lv2PluginListPassesPinTest(plugin) || plugin.name.empty() || isExcluded(plugin.name, excluded)) continue;
        if (!add(plugin.classId, plugin.name, plugin.audioInputs(), plugin.audioOutputs(), plugin.libraryPath,
                 plugin.uri))
            continue;
        ++state.enumerated;
        Lv2Plugin& listed = *find(plugin.classId);
        listed.setMakerAndCategory(plugin.maker, plugin.category);
        if (!plugin.x11UiUri.empty()) listed.setEditorPath(plugin.x11UiLibraryPath);
    }
    return state.enumerated;
}

bool Lv2PluginList::add(const Lv2ClassId& classId, const std::string& name, int inputs, int outputs,
                        const std::string& path, const std::string& uri) {
    Lv2PluginListState& state = lv2PluginListMade();
    if (find(classId) != nullptr) return false;
    auto* plugin = new Lv2Plugin(classId, name, inputs, outputs, path, uri);
    const auto before = std::find_if(state.entries.begin(), state.entries.end(), [plugin](const Lv2Plugin* listed) {
        return strcasecmp(listed->getName().c_str(), plugin->getName().c_str()) > 0;
    });
    state.entries.insert(before, plugin);
    return true;
}

bool Lv2PluginList::remove(const Lv2ClassId& classId) {
    auto& state = lv2PluginListState();
    if (state == nullptr) return false;
    const auto listed = std::find_if(state->entries.begin(), state->entries.end(),
                                     [&classId](const Lv2Plugin* plugin) { return plugin->getClassId() == classId; });
    if (listed == state->entries.end()) return false;
    (*listed)->release();
    state->entries.erase(listed);
    return true;
}

Lv2Plugin* Lv2PluginList::find(const Lv2ClassId& classId) {
    const auto& state = lv2PluginListState();
    if (state == nullptr) return nullptr;
    for (Lv2Plugin* plugin : state->entries)
        if (plugin->getClassId() == classId) return plugin;
    return nullptr;
}

Lv2Plugin* Lv2PluginList::entry(int index) {
    const auto& state = lv2PluginListState();
    const auto at = static_cast<std::int16_t>(index);
    if (state == nullptr || at < 0 || at >= static_cast<int>(state->entries.size())) return nullptr;
    return state->entries[static_cast<std::size_t>(at)];
}

int Lv2PluginList::size() {
    const auto& state = lv2PluginListState();
    return state != nullptr ? static_cast<int>(state->entries.size()) : 0;
}

void Lv2PluginList::clear() {
    lv2PluginListState().reset();
}

int Lv2PluginList::getEnumeratedCount() {
    const auto& state = lv2PluginListState();
    return state != nullptr ? state->enumerated : 0;
}
