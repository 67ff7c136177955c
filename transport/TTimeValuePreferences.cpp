// The program-wide "Show Timecode Subframes" option as a preference of the
// "Transport" page: added at start-up, it restores the stored choice into the
// option word before the first time field is drawn.

#include "transport/TTimeValue.h"

#include "collect/FInitializer.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "transport/TTimeText.h"

namespace {

const FInitializer subframesPreferenceHook(&TTimeValue::registerPreferences, TTimeValue::preferencesHookName);

// Every time field shows the option: the windows are drawn again; dialogs are short-lived
// and draw their fields anew when they open.
void redrawWindows() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    for (UWindow* window : desktop->getAllWindows())
        if (!window->isKindOf("UModalDialog")) window->invalidate();
}

}  // namespace

bool TTimeValue::registerPreferences() {
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager) return true;
    const char* const page[] = { subframesPage, nullptr };
    const char* const path[] = { subframesPage, subframesKey, nullptr };
    if (manager->getPreference(path)) return true;
    auto* preference = new GPreferenceValue(GPreferenceValue::booleanKind, subframesKey,
                                            &TTimeValue::applySubframesPreference, subframesPreferenceId, nullptr);
    preference->setDefaultsKey(subframesSection, subframesKey);
    return manager->addPreference(preference, page, nullptr);
}

void TTimeValue::applySubframesPreference(UValue* value, int flag) {
    if (!value) return;
    const std::uint32_t options = getOptions();
    if (flag == GPreferenceValue::loadSetting) {
        value->setValue((options & TTimeText::subframesOption) != 0 ? 1 : 0);
        return;
    }
    const std::uint32_t next =
        value->getValue() != 0 ? options | TTimeText::subframesOption : options & ~TTimeText::subframesOption;
    if (next == options) return;
    setOptions(next);
    redrawWindows();
}
