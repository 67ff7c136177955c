// The audio page of the preferences: whether events follow a clip whose
// frame count changed, and what a take across several cycle laps becomes.

#include "audio/MAudioEditMethods.h"

#include "audio/MRecordSettings.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"

namespace {

UTranslationRecord audioPreferencePage { "Audio" };
UTranslationRecord adjustEventsTitle { "Adjust Events when Framecount is Modified" };
UTranslationRecord cycleRecordTitle { "Cycle Record Mode" };
UTranslationRecord createRegionsText { "Create Regions" };
UTranslationRecord createEventsText { "Create Events" };
UTranslationRecord createEventsAndRegionsText { "Create Events + Regions" };
constexpr const char* audioFunctionGroup { "Func" };
constexpr const char* audioRecordGroup { "Record" };

const FInitializer audioEditPreferencesHook(&MAudioEditMethods::registerPreferences,
                                            MAudioEditMethods::preferencesHookName);

}  // namespace

void MAudioEditMethods::applyCycleRecordPreference(UValue* value, int flag) {
    if (!value || value->getTag() != cycleRecordId) return;
    if (flag == GPreferenceValue::loadSetting)
        value->setValue(MRecordSettings::getCycleRecordMode());
    else
        MRecordSettings::setCycleRecordMode(value->getValue());
}

bool MAudioEditMethods::registerPreferences() {
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager) return true;
    const char* const page[] = { getTranslatedString(&audioPreferencePage), nullptr };
    const char* const adjustPath[] = { page[0], getTranslatedString(&adjustEventsTitle), nullptr };
    if (!manager->getPreference(adjustPath)) {
        auto* adjust = new GPrefBoolValue(getTranslatedString(&adjustEventsTitle), &adjustEvents);
        adjust->setDefaultsKey(preferenceSection, adjustEventsKey);
        manager->addPreference(adjust, page, audioFunctionGroup);
    }
    const char* const cyclePath[] = { page[0], getTranslatedString(&cycleRecordTitle), nullptr };
    if (!manager->getPreference(cyclePath)) {
        const char* const modes[] = { getTranslatedString(&createRegionsText), getTranslatedString(&createEventsText),
                                      getTranslatedString(&createEventsAndRegionsText), nullptr };
        auto* cycle = new GPreferenceValue(GPreferenceValue::listKind, getTranslatedString(&cycleRecordTitle),
                                           &MAudioEditMethods::applyCycleRecordPreference, cycleRecordId,
                                           new UStringListValue(modes));
        cycle->setDefaultsKey(preferenceSection, cycleRecordKey);
        manager->addPreference(cycle, page, audioRecordGroup);
    }
    return true;
}
