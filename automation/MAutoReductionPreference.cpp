// The reduction tolerance as the user sets it: a level of ten-thousandths.

#include "automation/MAutoReduction.h"

#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UIntValue.h"

namespace {

UTranslationRecord reductionUserInterfacePage { "User Interface" };
UTranslationRecord reductionEditingPage { "Editing" };
UTranslationRecord reductionLevelTitle { "Automation Reduction Level" };

const FInitializer reductionPreferenceHook(&MAutoReduction::registerPreference, MAutoReduction::preferenceHookName);

}  // namespace

void MAutoReduction::applyPreference(UValue* value, int flag) {
    if (!value || value->getTag() != reductionLevelId) return;
    if (flag == GPreferenceValue::loadSetting)
        value->setValue(static_cast<int>(getTolerance() / levelUnit + 1e-9));
    else
        setTolerance(value->getValue() * levelUnit);
}

bool MAutoReduction::registerPreference() {
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager) return true;
    const char* const page[] = { getTranslatedString(&reductionUserInterfacePage),
                                 getTranslatedString(&reductionEditingPage), nullptr };
    const char* title = getTranslatedString(&reductionLevelTitle);
    const char* const path[] = { page[0], page[1], title, nullptr };
    if (manager->getPreference(path)) return true;
    auto* preference = new GPreferenceValue(GPreferenceValue::integerKind, title, &MAutoReduction::applyPreference,
                                            reductionLevelId, new UIntValue(0, maximumLevel));
    preference->setDefaultsKey(preferenceSection, reductionLevelKey);
    manager->addPreference(preference, page, nullptr);
    return true;
}
