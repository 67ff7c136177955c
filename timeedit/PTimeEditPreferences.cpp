#include "timeedit/PTimeEditPreferences.h"

#include "collect/CmArray.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "gui/windows/UDesktop.h"
#include "timeedit/MLockValue.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScaleView.h"
#include "timeedit/PTimeView.h"

namespace {

UTranslationRecord timeEditUserInterfacePage { "User Interface" };
UTranslationRecord timeEditEditingPage { "Editing" };
UTranslationRecord timeEditEventDisplayPage { "Event Display" };
UTranslationRecord timeEditTransportPage { "Transport" };
UTranslationRecord allowMultipleEditorsTitle { "Allow Multiple Editors for Events" };
UTranslationRecord deleteOverlapsTitle { "Delete Overlaps" };
UTranslationRecord lockEventAttributesTitle { "Lock Event Attributes" };
UTranslationRecord stationaryCursorsTitle { "Stationary Cursors" };
UTranslationRecord colorizeEventBackgroundTitle { "Colorize Event Background" };
UTranslationRecord quickZoomTitle { "Quick Zoom" };
UTranslationRecord autoSelectEventsTitle { "Auto Select Events under Cursor" };
UTranslationRecord cursorWidthTitle { "Cursor Width" };
UTranslationRecord locateOnClickTitle { "Locate When Clicked in Empty Space" };
UTranslationRecord zoomWhileLocatingTitle { "Zoom while Locating in Time Scale" };

// A page path of up to two translated names.
struct TimeEditPage {
    const char* names[3];
};

TimeEditPage editingPage() {
    return { { getTranslatedString(&timeEditUserInterfacePage), getTranslatedString(&timeEditEditingPage), nullptr } };
}

TimeEditPage eventDisplayPage() {
    return { { getTranslatedString(&timeEditUserInterfacePage), getTranslatedString(&timeEditEventDisplayPage),
               nullptr } };
}

TimeEditPage transportPage() {
    return { { getTranslatedString(&timeEditTransportPage), nullptr, nullptr } };
}

// Whether the page already holds a preference of the title (a hook that runs again adds none).
bool timeEditPreferenceExists(GPreferenceManager* manager, const TimeEditPage& page, const char* title) {
    const char* path[4] = { nullptr, nullptr, nullptr, nullptr };
    int depth = 0;
    while (page.names[depth]) {
        path[depth] = page.names[depth];
        ++depth;
    }
    path[depth] = title;
    return manager->getPreference(path) != nullptr;
}

bool addTimeEditPreference(GPreferenceManager* manager, const TimeEditPage& page, GPreferenceValue* preference,
                           const char* group, const char* section, const char* key) {
    if (timeEditPreferenceExists(manager, page, preference->getNameText().getChars())) {
        preference->release();
        return true;
    }
    preference->setDefaultsKey(section, key);
    return manager->addPreference(preference, page.names, group);
}

bool addTimeEditFlag(GPreferenceManager* manager, const TimeEditPage& page, UTranslationRecord* title, bool* flag,
                     const char* group, const char* section, const char* key) {
    return addTimeEditPreference(manager, page, new GPrefBoolValue(getTranslatedString(title), flag), group, section,
                                 key);
}

GPreferenceValue* timeEditValue(int kind, UTranslationRecord* title, int id, UValue* value) {
    return new GPreferenceValue(kind, getTranslatedString(title), &PTimeEditPreferences::applyPreference, id, value);
}

void invalidateViewsOfClass(const char* className) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    CmArray views;
    desktop->collectSubviewsOfClass(className, &views);
    for (int index = 0; index < views.getCount(); ++index) static_cast<UView*>(views.at(index))->invalidate();
}

}  // namespace

int PTimeEditPreferences::standardLock() {
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    const TimeEditPage page = editingPage();
    const char* const path[] = { page.names[0], page.names[1], getTranslatedString(&lockEventAttributesTitle),
                                 nullptr };
    CmObject* found = manager ? manager->getPreference(path) : nullptr;
    if (found && found->isKindOf("GPreferenceValue")) {
        if (const UValue* live = static_cast<GPreferenceValue*>(found)->getLiveValue()) return live->getValue();
    }
    return PEventEdit::getStandardLock();
}

void PTimeEditPreferences::applyPreference(UValue* value, int flag) {
    if (!value) return;
    const bool load = flag == GPreferenceValue::loadSetting;
    switch (value->getTag()) {
    case allowMultipleEditorsId:
        if (load)
            value->setValue(PEventEdit::allowsMultipleEditors() ? 1 : 0);
        else
            PEventEdit::setAllowMultipleEditors(value->getValue() != 0);
        break;
    case deleteOverlapsId:
        if (load)
            value->setValue(PEventEdit::isDeleteOverlapsOn() ? 1 : 0);
        else
            PEventEdit::setDeleteOverlaps(value->getValue() != 0);
        break;
    case standardLockId:
        if (load)
            value->setValue(PEventEdit::getStandardLock());
        else
            PEventEdit::setStandardLock(value->getValue());
        break;
    case colorizeBackgroundId:
        if (load) {
            value->setValue(PTimeEditor::isColorizeEventBackground() ? 1 : 0);
        } else if (PTimeEditor::isColorizeEventBackground() != (value->getValue() != 0)) {
            PTimeEditor::setColorizeEventBackground(value->getValue() != 0);
            // The track views draw their events anew in the other colours.
            invalidateViewsOfClass("PTrackView");
        }
        break;
    case cursorWidthId:
        if (load)
            value->setValue(PTimeView::getCursorWidth());
        else
            PTimeView::setCursorWidth(value->getValue());
        break;
    default: break;
    }
}

bool PTimeEditPreferences::addEventEditPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const TimeEditPage page = editingPage();
    const char* section = PEventEdit::section;
    bool added = addTimeEditPreference(
        manager, page,
        timeEditValue(GPreferenceValue::booleanKind, &allowMultipleEditorsTitle, allowMultipleEditorsId, nullptr),
        generalGroup, section, PEventEdit::multipleEditorsKey);
    added = addTimeEditPreference(
                manager, page,
                timeEditValue(GPreferenceValue::booleanKind, &deleteOverlapsTitle, deleteOverlapsId, nullptr),
                generalGroup, section, PEventEdit::deleteOverlapsKey) &&
            added;
    auto* lock = new MLockValue(false);
    lock->setValue(lock->getMax());
    added =
        addTimeEditPreference(
            manager, page, timeEditValue(GPreferenceValue::listKind, &lockEventAttributesTitle, standardLockId, lock),
            generalGroup, section, PEventEdit::standardLockKey) &&
        added;
    return added;
}

bool PTimeEditPreferences::addTimeEditorPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const char* section = PTimeEditor::preferenceSection;
    bool added =
        addTimeEditFlag(manager, transportPage(), &stationaryCursorsTitle, PTimeEditor::stationaryCursorsFlag(),
                        editGroup, section, PTimeEditor::stationaryCursorsKey);
    added = addTimeEditPreference(manager, eventDisplayPage(),
                                  timeEditValue(GPreferenceValue::booleanKind, &colorizeEventBackgroundTitle,
                                                colorizeBackgroundId, nullptr),
                                  generalGroup, section, PTimeEditor::colorizeBackgroundKey) &&
            added;
    added = addTimeEditFlag(manager, eventDisplayPage(), &quickZoomTitle, PTimeEditor::quickZoomFlag(), zoomGroup,
                            section, PTimeEditor::quickZoomKey) &&
            added;
    return added;
}

bool PTimeEditPreferences::addTimeViewPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const char* section = PTimeView::preferenceSection;
    bool added = addTimeEditFlag(manager, editingPage(), &autoSelectEventsTitle, PTimeView::autoSelectFlag(), editGroup,
                                 section, PTimeView::autoSelectKey);
    added = addTimeEditPreference(manager, transportPage(),
                                  timeEditValue(GPreferenceValue::integerKind, &cursorWidthTitle, cursorWidthId,
                                                new UIntValue(PTimeView::minCursorWidth, PTimeView::maxCursorWidth)),
                                  nullptr, section, PTimeView::cursorWidthKey) &&
            added;
    added = addTimeEditFlag(manager, transportPage(), &locateOnClickTitle, PTimeView::locateOnClickFlag(), editGroup,
                            section, PTimeView::locateOnClickKey) &&
            added;
    return added;
}

bool PTimeEditPreferences::addTimeScalePreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    return addTimeEditFlag(manager, transportPage(), &zoomWhileLocatingTitle, PTimeScaleView::zoomWhileLocatingFlag(),
                           nullptr, PTimeScaleView::preferenceSection, PTimeScaleView::zoomWhileLocatingKey);
}
