#include "midi/PMidiTransposeCommand.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchCommand.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <vector>

TARVEX_DEFINE_CLASS(PMidiTransposeCommand, MMacroCommand, 0)

namespace {

const FInitializer transposeHook(&PMidiTransposeCommand::registerDefaults, PMidiTransposeCommand::hookName);

// The fewest octaves that bring a distance above zero back to zero or below.
std::int32_t octavesFor(std::int32_t distance) {
    return ((distance - 1) / PMidiTransposeCommand::octave + 1) * PMidiTransposeCommand::octave;
}

}  // namespace

PMidiTransposeCommand::PMidiTransposeCommand(MMidiPartEvent* part) {
    const Settings settings = readSettings();
    std::vector<MMidiNote*> notes;
    if ((settings.amount == 0 && !settings.useRange) || !part ||
        !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiNote* note : notes) {
        const std::int32_t pitch = note->getData1();
        const std::int32_t moved = transposedPitch(pitch, settings);
        if (moved != pitch) append(new MMidiPitchCommand(note, part->getNode(), moved));
    }
}

bool PMidiTransposeCommand::registerDefaults() {
    FDefaults* defaults = FDefaultPool::getGlobal()->getSection(section, 0);
    if (!defaults || !defaults->isEmpty()) return true;
    const Settings initial;
    defaults->setInt(amountKey, initial.amount);
    defaults->setInt(topKey, initial.top);
    defaults->setInt(bottomKey, initial.bottom);
    defaults->setInt(useRangeKey, initial.useRange ? 1 : 0);
    return true;
}

PMidiTransposeCommand::Settings PMidiTransposeCommand::readSettings() {
    Settings settings;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    std::int32_t useRange = 0;
    pool->readInt(section, amountKey, settings.amount);
    pool->readInt(section, topKey, settings.top);
    pool->readInt(section, bottomKey, settings.bottom);
    pool->readInt(section, useRangeKey, useRange);
    settings.useRange = useRange != 0;
    if (!settings.useRange) settings = Settings { settings.amount, highestNote, 0, false };
    return settings;
}

std::int32_t PMidiTransposeCommand::transposedPitch(std::int32_t pitch, const Settings& settings) {
    std::int32_t moved = pitch + settings.amount;
    if (settings.useRange) {
        if (moved > settings.top) moved -= octavesFor(moved - settings.top);
        if (moved < settings.bottom) moved += octavesFor(settings.bottom - moved);
    }
    if (moved > settings.top)
        moved = settings.top;
    else if (moved < settings.bottom)
        moved = settings.bottom;
    return moved;
}
