#include "midi/PRemoveNotesCommand.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "engine/MRemoveCommand.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <vector>

TARVEX_DEFINE_CLASS(PRemoveNotesCommand, MMacroCommand, 0)

namespace {

const FInitializer removeNotesHook(&PRemoveNotesCommand::registerDefaults, PRemoveNotesCommand::hookName);

}  // namespace

PRemoveNotesCommand::PRemoveNotesCommand(MMidiPartEvent* part) {
    const Settings settings = readSettings();
    std::vector<MMidiNote*> notes;
    if ((!settings.useTicks && !settings.useVelocity) || !part ||
        !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MMidiNote* note : notes) {
        if (!isRemoved(*note, settings)) continue;
        note->setSelected(false);
        append(new MRemoveCommand(note, part->getNode()));
    }
}

bool PRemoveNotesCommand::registerDefaults() {
    FDefaults* defaults = FDefaultPool::getGlobal()->getSection(section, 0);
    if (!defaults || !defaults->isEmpty()) return true;
    const Settings initial;
    defaults->setInt(minimumTicksKey, initial.minimumTicks);
    defaults->setInt(minimumVelocityKey, initial.minimumVelocity);
    defaults->setInt(useTicksKey, initial.useTicks ? 1 : 0);
    defaults->setInt(useVelocityKey, initial.useVelocity ? 1 : 0);
    defaults->setInt(combinationKey, initial.combination);
    return true;
}

PRemoveNotesCommand::Settings PRemoveNotesCommand::readSettings() {
    Settings settings;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    std::int32_t useTicks = 1;
    std::int32_t useVelocity = 1;
    pool->readInt(section, minimumTicksKey, settings.minimumTicks);
    pool->readInt(section, minimumVelocityKey, settings.minimumVelocity);
    pool->readInt(section, useTicksKey, useTicks);
    pool->readInt(section, useVelocityKey, useVelocity);
    pool->readInt(section, combinationKey, settings.combination);
    settings.useTicks = useTicks != 0;
    settings.useVelocity = useVelocity != 0;
    return settings;
}

bool PRemoveNotesCommand::isRemoved(const MMidiNote& note, const Settings& settings) {
    const bool soft = note.getData2() < settings.minimumVelocity;
    const bool shortNote = note.getLength() < static_cast<double>(settings.minimumTicks);
    if (settings.useTicks && settings.useVelocity) {
        if (settings.combination == bothCriteria) return soft && shortNote;
        return settings.combination == eitherCriterion && (soft || shortNote);
    }
    return settings.useTicks ? shortNote : soft;
}
