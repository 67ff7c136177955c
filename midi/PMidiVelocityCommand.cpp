#include "midi/PMidiVelocityCommand.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "midi/MMidiCVerticalCommand.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(PMidiVelocityCommand, MMacroCommand, 0)

namespace {

const FInitializer velocityHook(&PMidiVelocityCommand::registerDefaults, PMidiVelocityCommand::hookName);

constexpr double onePercent { 0.01 };

}  // namespace

PMidiVelocityCommand::PMidiVelocityCommand(MMidiPartEvent* part, std::int32_t fixedVelocity) {
    std::vector<MMidiNote*> notes;
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    const Settings settings = readSettings();
    for (MMidiNote* note : notes) {
        const std::int32_t velocity = note->getData2();
        const std::int32_t changed =
            fixedVelocity >= 0 ? std::min(fixedVelocity, highestVelocity) : changedVelocity(velocity, settings);
        if (changed != velocity) append(new MMidiCVerticalCommand(note, part->getNode(), changed));
    }
}

bool PMidiVelocityCommand::registerDefaults() {
    FDefaults* defaults = FDefaultPool::getGlobal()->getSection(section, 0);
    if (!defaults || !defaults->isEmpty()) return true;
    const Settings initial;
    defaults->setInt(typeKey, initial.type);
    defaults->setInt(value1Key, initial.value1);
    defaults->setInt(value2Key, initial.value2);
    return true;
}

PMidiVelocityCommand::Settings PMidiVelocityCommand::readSettings() {
    Settings settings;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    pool->readInt(section, typeKey, settings.type);
    pool->readInt(section, value1Key, settings.value1);
    pool->readInt(section, value2Key, settings.value2);
    return settings;
}

std::int32_t PMidiVelocityCommand::changedVelocity(std::int32_t velocity, const Settings& settings) {
    switch (settings.type) {
    case addType: return std::clamp(velocity + settings.value1, 0, highestVelocity);
    case scaleType:
        return std::clamp(static_cast<std::int32_t>(settings.value1 * onePercent * velocity), 0, highestVelocity);
    case limitType:
        if (velocity > settings.value1) return settings.value1;
        return velocity < settings.value2 ? settings.value2 : velocity;
    default: return velocity;
    }
}
