#include "midi/editors/GMidiFilterPreference.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "gui/geometry/URect.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiFilterView.h"

TARVEX_DEFINE_CLASS(GMidiFilterPreference, GPreference, 0)

namespace {

UTranslationRecord midiFilterPageTitle { PMidiSetup::preferencePage };
UTranslationRecord midiFilterTitle { GMidiFilterPreference::title };

// After the setup's own hook, which makes the setup.
const FInitializer midiFilterPreferenceHook(&GMidiFilterPreference::registerPreference, GMidiFilterPreference::hookName,
                                            PMidiSetup::startUpHookName);

PMidiFilterView* asFilterView(UView* view) {
    return view && view->isKindOf("PMidiFilterView") ? static_cast<PMidiFilterView*>(view) : nullptr;
}

}  // namespace

GMidiFilterPreference::GMidiFilterPreference() : GPreference(getTranslatedString(&midiFilterTitle)) {
}

UView* GMidiFilterPreference::createEditor(const URect& rect) {
    PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup) return nullptr;
    auto* view = new PMidiFilterView(&setup->getFilter());
    view->setFrame(URect(rect.left, rect.top, rect.left + view->getWidth(), rect.top + view->getHeight()), false);
    return view;
}

void GMidiFilterPreference::applyEditor(UView* editor) {
    if (PMidiFilterView* view = asFilterView(editor)) view->store();
}

void GMidiFilterPreference::resetToDefault(UView* editor) {
    if (PMidiFilterView* view = asFilterView(editor)) view->loadDefaults();
}

bool GMidiFilterPreference::registerPreference() {
    addTo(GPreferenceManager::getGlobal());
    return true;
}

bool GMidiFilterPreference::addTo(GPreferenceManager* manager) {
    if (!manager || !PMidiSetup::getSetup()) return false;
    const char* const page[] = { getTranslatedString(&midiFilterPageTitle), nullptr };
    const char* const path[] = { page[0], getTranslatedString(&midiFilterTitle), nullptr };
    if (manager->getPreference(path)) return true;
    return manager->addPreference(new GMidiFilterPreference, page, nullptr);
}
