#include "platform/soundfont/SoundFontManager.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "platform/soundfont/SoundFontSynth.h"

#include <fluidsynth.h>

#include <vector>

namespace {

const FInitializer soundFontStartUp(&SoundFontManager::startUp, SoundFontManager::startUpHookName);
const FTerminator soundFontShutDown(&SoundFontManager::shutDown, SoundFontManager::startUpHookName);

std::vector<std::unique_ptr<SoundFontSynth>>& devices() {
    static std::vector<std::unique_ptr<SoundFontSynth>> list;
    return list;
}

}  // namespace

bool SoundFontManager::startUp() {
    if (!devices().empty()) return true;
    if (std::unique_ptr<SoundFontSynth> synth = SoundFontSynth::create(clientName, defaultBankPath()))
        devices().push_back(std::move(synth));
    return true;
}

bool SoundFontManager::shutDown() {
    devices().clear();
    return true;
}

int SoundFontManager::getDeviceCount() {
    return static_cast<int>(devices().size());
}

SoundFontSynth* SoundFontManager::getDevice(int index) {
    if (index < 0 || index >= getDeviceCount()) return nullptr;
    return devices()[static_cast<std::size_t>(index)].get();
}

int SoundFontManager::addDevice(std::unique_ptr<SoundFontSynth> synth) {
    devices().push_back(std::move(synth));
    return getDeviceCount() - 1;
}

std::string SoundFontManager::defaultBankPath() {
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return std::string();
    char* path = nullptr;
    std::string found;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &path) == FLUID_OK && path) found = path;
    fluid_free(path);
    delete_fluid_settings(settings);
    return found;
}
