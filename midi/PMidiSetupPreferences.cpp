// The MIDI setup's switches and tick values on the preference page "MIDI".
// They are kept with the setup itself (an auto-saved object), so the entries
// have no defaults keys of their own.

#include "midi/PMidiSetup.h"

#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UIntValue.h"

#include <algorithm>
#include <iterator>

namespace {

UTranslationRecord midiPageTitle { PMidiSetup::preferencePage };
UTranslationRecord midiFunctionParametersTitle { PMidiSetup::functionParametersPage };
UTranslationRecord midiTicksUnit { "Ticks" };

struct MidiPreferenceEntry {
    std::int32_t id;
    UTranslationRecord title;
    // A bit of the flags, or 0 for an integer field.
    std::uint32_t bit;
    bool functionPage;
    const char* group;
};

MidiPreferenceEntry midiPreferenceEntries[] = {
    { 1000, { "MIDI Thru Active" }, PMidiSetup::midiThruActive, false, nullptr },
    { 1001, { "Reset on Record End" }, PMidiSetup::resetOnRecordEnd, false, nullptr },
    { 1002, { "Reset on Part End" }, PMidiSetup::resetOnPartEnd, false, nullptr },
    { 1003, { "Reset on Stop" }, PMidiSetup::resetOnStop, false, nullptr },
    { 1004, { "\"Note On\" Priority" }, PMidiSetup::noteOnPriority, false, nullptr },
    { 1005, { "Snap Record Parts to Bars" }, PMidiSetup::snapRecordPartsToBars, false, "Record" },
    { 1006, { "Length Correction" }, 0, false, nullptr },
    { 1008, { "Legato Overlap" }, 0, true, nullptr },
    { 1009, { "Split MIDI Events" }, PMidiSetup::splitMidiEvents, true, nullptr },
};
constexpr std::int32_t lengthCorrectionId { 1006 };

}  // namespace

void PMidiSetup::applyPreference(UValue* value, int flag) {
    PMidiSetup* setup = getSetup();
    if (!value || !setup) return;
    const std::int32_t id = value->getTag();
    const auto found = std::find_if(std::begin(midiPreferenceEntries), std::end(midiPreferenceEntries),
                                    [id](const MidiPreferenceEntry& entry) { return entry.id == id; });
    if (found == std::end(midiPreferenceEntries)) return;
    const bool load = flag == GPreferenceValue::loadSetting;
    if (found->bit != 0) {
        if (load)
            value->setValue(setup->hasFlag(found->bit) ? 1 : 0);
        else
            setup->setFlag(found->bit, value->getValue() != 0);
        return;
    }
    std::int32_t& field = id == lengthCorrectionId ? setup->lengthCorrection : setup->legatoOverlap;
    if (load)
        value->setValue(field);
    else
        field = value->getValue();
}

bool PMidiSetup::registerPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const char* const midiPage[] = { getTranslatedString(&midiPageTitle), nullptr };
    const char* const functionPage[] = { midiPage[0], getTranslatedString(&midiFunctionParametersTitle), nullptr };
    bool added = true;
    for (MidiPreferenceEntry& entry : midiPreferenceEntries) {
        const char* const* page = entry.functionPage ? functionPage : midiPage;
        const char* title = getTranslatedString(&entry.title);
        const char* const path[] = { page[0], entry.functionPage ? page[1] : title,
                                     entry.functionPage ? title : nullptr, nullptr };
        if (manager->getPreference(path)) continue;
        GPreferenceValue* preference = nullptr;
        if (entry.bit != 0) {
            preference = new GPreferenceValue(GPreferenceValue::booleanKind, title, &PMidiSetup::applyPreference,
                                              entry.id, nullptr);
        } else {
            UIntValue* range = entry.id == lengthCorrectionId
                                   ? new UIntValue(lowestLengthCorrection, highestLengthCorrection)
                                   : new UIntValue(lowestLegatoOverlap, highestLegatoOverlap);
            preference = new GPreferenceValue(GPreferenceValue::integerKind, title, &PMidiSetup::applyPreference,
                                              entry.id, range);
            preference->setUnit(getTranslatedString(&midiTicksUnit));
        }
        added = manager->addPreference(preference, page, entry.group) && added;
    }
    return added;
}
