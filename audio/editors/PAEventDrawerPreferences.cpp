// The audio event display's preferences: the wave style and whether the
// volume curves show on unselected events.

#include "audio/editors/PAEventDrawer.h"

#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"

namespace {

UTranslationRecord eventDisplayUserInterfacePage { "User Interface" };
UTranslationRecord eventDisplayPageName { "Event Display" };
UTranslationRecord waveImageStyleTitle { "Wave Image Style" };
UTranslationRecord volumeCurvesAlwaysTitle { "Show Event Volume Curves Always" };
UTranslationRecord waveStyleSolid { "Solid" };
UTranslationRecord waveStyleFramed { "Framed" };
UTranslationRecord waveStyleSolidAndFramed { "Solid & Framed" };
constexpr const char* audioDisplayGroup { "Audio" };

// Every open time editor draws its audio events anew.
void invalidateTimeEditors() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    for (UWindow* window : desktop->getAllWindows())
        if (window->isKindOf("PTimeEditor")) window->invalidate();
}

}  // namespace

void PAEventDrawer::applyPreference(UValue* value, int flag) {
    if (!value) return;
    const std::int32_t id = value->getTag();
    if (id != waveStyleId && id != volumeCurvesId) return;
    const int current = id == waveStyleId ? waveStyle : (showVolumeCurvesAlways ? 1 : 0);
    if (flag == GPreferenceValue::loadSetting) {
        value->setValue(current);
        return;
    }
    const int taken = id == waveStyleId ? value->getValue() : (value->getValue() != 0 ? 1 : 0);
    if (taken == current) return;
    if (id == waveStyleId)
        waveStyle = taken;
    else
        showVolumeCurvesAlways = taken != 0;
    savePreferences();
    invalidateTimeEditors();
}

bool PAEventDrawer::addPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const char* const page[] = { getTranslatedString(&eventDisplayUserInterfacePage),
                                 getTranslatedString(&eventDisplayPageName), nullptr };
    const char* const styleNames[] = { getTranslatedString(&waveStyleSolid), getTranslatedString(&waveStyleFramed),
                                       getTranslatedString(&waveStyleSolidAndFramed), nullptr };
    struct Entry {
        int kind;
        UTranslationRecord* title;
        std::int32_t id;
        const char* key;
    };
    const Entry entries[] = {
        { GPreferenceValue::listKind, &waveImageStyleTitle, waveStyleId, waveStyleKey },
        { GPreferenceValue::booleanKind, &volumeCurvesAlwaysTitle, volumeCurvesId, volumeCurvesKey },
    };
    bool added = true;
    for (const Entry& entry : entries) {
        const char* title = getTranslatedString(entry.title);
        const char* const path[] = { page[0], page[1], title, nullptr };
        if (manager->getPreference(path)) continue;
        UValue* value = entry.kind == GPreferenceValue::listKind ? new UStringListValue(styleNames) : nullptr;
        auto* preference = new GPreferenceValue(entry.kind, title, &PAEventDrawer::applyPreference, entry.id, value);
        preference->setDefaultsKey(preferenceSection, entry.key);
        added = manager->addPreference(preference, page, audioDisplayGroup) && added;
    }
    return added;
}
