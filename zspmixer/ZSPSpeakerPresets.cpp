#include "zspmixer/ZSPSpeakerPresets.h"

#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

const FInitializer startUpHook(&ZSPSpeakerPresets::startUp, ZSPSpeakerPresets::startUpHookName);

// Each label with the name it stands for, both translated.
struct SpeakerName {
    const char* key;
    UTranslationRecord label;
    UTranslationRecord name;
};
SpeakerName speakerNames[] {
    { "L", { "L" }, { "Left" } },
    { "R", { "R" }, { "Right" } },
    { "C", { "C" }, { "Center" } },
    { "LFE", { "LFE" }, { "Subbass" } },
    { "Ls", { "Ls" }, { "Left Surround" } },
    { "Rs", { "Rs" }, { "Right Surround" } },
    { "S", { "S" }, { "Surround" } },
    { "Sc", { "Sc" }, { "Surround Center" } },
    { "Sl", { "Sl" }, { "Side Left" } },
    { "Sr", { "Sr" }, { "Side Right" } },
    { "Lc", { "Lc" }, { "Left of Center" } },
    { "Rc", { "Rc" }, { "Right of Center" } },
};

// Azimuths in degrees counter-clockwise, 90 at front centre; the low-frequency speaker
// has no position.
struct Speaker {
    const char* label;
    float azimuth;
    float radius;
};
constexpr Speaker left { "L", 120.0f, 1.1547f };
constexpr Speaker right { "R", 60.0f, 1.1547f };
constexpr Speaker centre { "C", 90.0f, 1.0f };
constexpr Speaker leftSurround { "Ls", 200.0f, 1.0642f };
constexpr Speaker rightSurround { "Rs", -20.0f, 1.0642f };
constexpr Speaker lowFrequency { "LFE", 3600.0f, 0.0f };
constexpr Speaker wideLeft { "L", 135.0f, 1.4142f };
constexpr Speaker wideRight { "R", 45.0f, 1.4142f };

struct Preset {
    UTranslationRecord name;
    std::size_t count;
    std::array<Speaker, ZSPSpeakerArrangement::maxSpeakers> speakers;
};
Preset factoryPresets[ZSPSpeakerPresets::factoryCount] {
    { { "Stereo" }, 2, { left, right } },
    { { "Quadro" }, 4, { wideLeft, wideRight, { "Ls", 225.0f, 1.4142f }, { "Rs", -45.0f, 1.4142f } } },
    { { "LRCS" }, 4, { left, right, centre, { "S", 270.0f, 1.0f } } },
    { { "Standard 3/2" }, 5, { left, right, leftSurround, rightSurround, centre } },
    { { "5.1 Surround" }, 6, { left, right, leftSurround, rightSurround, centre, lowFrequency } },
    { { "5.1 SMPTE/ITU" }, 6, { left, right, centre, lowFrequency, leftSurround, rightSurround } },
    { { "5.1 Film Alternative" }, 6, { left, centre, right, leftSurround, rightSurround, lowFrequency } },
    { { "6.1 Surround" },
      7,
      { left, right, leftSurround, rightSurround, centre, { "Sc", 270.0f, 1.0f }, lowFrequency } },
    { { "7.1 Surround" },
      8,
      { left,
        right,
        { "Sl", 160.0f, 1.0642f },
        { "Sr", 20.0f, 1.0642f },
        leftSurround,
        rightSurround,
        centre,
        lowFrequency } },
    { { "7.1 Surround SDDS" },
      8,
      { wideLeft,
        { "Lc", 115.0f, 1.1040f },
        centre,
        { "Rc", 65.0f, 1.1040f },
        wideRight,
        lowFrequency,
        leftSurround,
        rightSurround } },
};

SpeakerName* namesOf(const char* label) {
    for (SpeakerName& names : speakerNames)
        if (std::strcmp(names.key, label) == 0) return &names;
    return nullptr;
}

ZSPSpeakerArrangement* build(Preset& preset) {
    auto* arrangement = new ZSPSpeakerArrangement;
    arrangement->setName(getTranslatedString(&preset.name));
    arrangement->setSpeakerCount(static_cast<int>(preset.count));
    for (std::size_t i = 0; i < preset.count; ++i) {
        const Speaker& speaker = preset.speakers[i];
        ZSPSpeakerProperties* properties = arrangement->getSpeaker(static_cast<int>(i));
        SpeakerName* names = namesOf(speaker.label);
        properties->setShortName(names ? getTranslatedString(&names->label) : speaker.label);
        properties->setName(names ? getTranslatedString(&names->name) : speaker.label);
        properties->setAzimuth(speaker.azimuth, false);
        properties->setElevation(0.0f, false);
        properties->setRadius(speaker.radius);
    }
    return arrangement;
}

}  // namespace

PPresetList& ZSPSpeakerPresets::getPresets() {
    return PPresetPool::get().getList(listName);
}

bool ZSPSpeakerPresets::startUp() {
    PPresetList& list = getPresets();
    for (Preset& preset : factoryPresets) {
        const char* name = getTranslatedString(&preset.name);
        if (const PPreset* present = list.findPreset(name); present && !present->isUserPreset()) continue;
        auto entry = std::make_unique<PPreset>(build(preset), name);
        entry->setFlags(entry->getFlags() & ~PPreset::userPreset);
        list.addPreset(std::move(entry));
    }
    return true;
}
