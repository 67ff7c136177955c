// AFxManager: the preference that asks for the shells' contents to be preloaded when the
// plug-ins are scanned at start-up. The scan reads the choice from the defaults store, where
// the preference keeps it.

#include "zspinterfaces/AFxManager.h"

#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"

namespace {

UTranslationRecord preloadShellsTitle { "Preload Waves Plugins on Startup" };

const FInitializer preloadPreferenceHook(&AFxManager::registerPreferences, AFxManager::preferencesHookName);

}  // namespace

bool AFxManager::registerPreferences() {
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager) return true;
    const char* title = getTranslatedString(&preloadShellsTitle);
    const char* const page[] = { preferencePage, nullptr };
    const char* const path[] = { preferencePage, title, nullptr };
    if (manager->getPreference(path)) return true;
    auto* preference = new GPrefBoolValue(title, &preloadShellsWanted);
    preference->setDefaultsKey(defaultsSection, preloadShellsKey);
    return manager->addPreference(preference, page, preferenceGroup);
}
