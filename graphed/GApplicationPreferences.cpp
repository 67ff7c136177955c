// The editor application's own preferences (controls, tips, undo depth,
// auto save, the start-up action), auto save switching and the start-up action.

#include "graphed/GApplication.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GMaxUndoValue.h"
#include "graphed/GOpenDocumentOptions.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GRecentDocumentPaths.h"
#include "gui/application/UController.h"
#include "gui/controls/UKnob.h"
#include "gui/controls/USlider.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/windows/UDesktop.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"

#include <cstddef>

int GApplication::knobMode { 0 };

namespace {

UTranslationRecord userInterfacePage { "User Interface" };
UTranslationRecord controlsPage { "Controls" };
UTranslationRecord editingPage { "Editing" };
UTranslationRecord knobModeTitle { "Knob Mode" };
UTranslationRecord sliderModeTitle { "Slider Mode" };
UTranslationRecord showTipsTitle { "Show Tips" };
UTranslationRecord dragDelayTitle { "Drag Delay" };
UTranslationRecord maximumUndoTitle { "Maximum Undo" };
UTranslationRecord autoSaveTitle { "Auto Save" };
UTranslationRecord autoSaveIntervalTitle { "Auto Save Interval" };
UTranslationRecord onStartupTitle { "On Startup" };

UTranslationRecord knobModeNames[] { { "Circular" }, { "Relative Circular" }, { "Linear" } };
UTranslationRecord sliderModeNames[] { { "Jump" }, { "Touch" }, { "Ramp" } };
UTranslationRecord startupNames[] {
    { "Do Nothing" },       { "Open Last Project" },    { "Open Default Project" },
    { "Show Open Dialog" }, { "Show Template Dialog" }, { "Show Open Options Dialog" }
};

// A choice list in the current language, from the first record on.
template <std::size_t count>
UStringListValue* translatedChoices(UTranslationRecord (&records)[count], std::size_t first = 0) {
    const char* texts[count + 1] {};
    for (std::size_t i = first; i < count; ++i) texts[i - first] = getTranslatedString(&records[i]);
    return new UStringListValue(texts);
}

constexpr const char* controlsGroup { "z Controls" };
constexpr const char* autoSaveGroup { "autoSave" };
constexpr int dragDelayMaximum { 500 };
constexpr int intervalMinutesMaximum { 60 };

// Tooltips before a controller exists (and the setting a new one starts from).
bool showTipsSetting { true };

GApplication* preferenceApplication() {
    UApplication* application = UApplication::get();
    return application && application->isKindOf("GApplication") ? static_cast<GApplication*>(application) : nullptr;
}

bool topLevelWindowRun() {
    const UController* controller = UController::get();
    return controller && controller->isNoMdi();
}

}  // namespace

void GApplication::applyApplicationPreference(UValue* value, int flag) {
    if (!value) return;
    const bool load = flag == GPreferenceValue::loadSetting;
    UController* controller = UController::get();
    GApplication* application = preferenceApplication();
    switch (value->getTag()) {
    case showTipsId:
        if (load) {
            value->setValue(controller ? controller->getTooltipsEnabled() : showTipsSetting);
        } else {
            showTipsSetting = value->getValue() != 0;
            if (controller) controller->setTooltipsEnabled(showTipsSetting);
        }
        break;
    case maximumUndoId:
        if (load) {
            const int maximum = GActionProcessorBase::getMaximumUndo();
            value->setValue(maximum < 0 ? value->getMax() : maximum);
        } else {
            GActionProcessorBase::setMaximumUndo(value->getValue() == value->getMax() ? -1 : value->getValue());
        }
        break;
    case autoSaveId:
        if (!application) break;
        if (load) {
            value->setValue(application->isAutoSave() ? 1 : 0);
        } else {
            application->setAutoSave(value->getValue() != 0);
        }
        break;
    case autoSaveIntervalId:
        if (!application) break;
        if (load) {
            value->setValue(application->getAutoSaveInterval() / minuteMilliseconds);
        } else {
            application->setAutoSaveInterval(value->getValue() * minuteMilliseconds);
        }
        break;
    case startupActionId:
        if (!application) break;
        if (load) {
            value->setValue(application->getStartupAction());
        } else {
            application->setStartupAction(value->getValue());
        }
        break;
    case knobModeId:
        if (load) {
            value->setValue(knobMode);
        } else {
            knobMode = value->getValue();
            // The knobs read their mode from the store, as the sliders do: at Apply, not at OK.
            if (FDefaultPool* defaults = FDefaultPool::getGlobal())
                defaults->setInt(UKnob::modeSection, UKnob::modeKey, knobMode);
            if (application) application->knobModeChanged(knobMode);
        }
        break;
    case dragDelayId:
        if (!controller) break;
        if (load) {
            value->setValue(controller->getDragDelay());
        } else {
            controller->setDragDelay(value->getValue());
        }
        break;
    case sliderModeId:
        if (load) {
            value->setValue(USlider::getMode());
        } else if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
            // The sliders read their mode from the store.
            defaults->setInt(USlider::modeSection, USlider::modeKey, value->getValue());
        }
        break;
    default: break;
    }
}

bool GApplication::addStandardPreferences(std::uint32_t flags) {
    GPreferenceManager* manager = preferenceManager.get();
    if (!manager) return false;
    const char* const interfacePath[] = { getTranslatedString(&userInterfacePage), nullptr };
    const char* const controlsPath[] = { interfacePath[0], getTranslatedString(&controlsPage), nullptr };
    const char* const editingPath[] = { interfacePath[0], getTranslatedString(&editingPage), nullptr };
    bool added = false;
    const auto add = [&](int kind, UTranslationRecord* title, std::int32_t id, UValue* value, const char* const* path,
                         const char* key, const char* unit, const char* group) {
        auto* preference =
            new GPreferenceValue(kind, getTranslatedString(title), &applyApplicationPreference, id, value);
        if (key) preference->setDefaultsKey(defaultsSection, key);
        if (unit) preference->setUnit(unit);
        added = manager->addPreference(preference, path, group);
    };
    if (flags & knobModePreference)
        add(GPreferenceValue::listKind, &knobModeTitle, knobModeId, translatedChoices(knobModeNames), controlsPath,
            "Knob Mode", nullptr, controlsGroup);
    if (flags & sliderModePreference)
        add(GPreferenceValue::listKind, &sliderModeTitle, sliderModeId, translatedChoices(sliderModeNames),
            controlsPath, USlider::modeKey, nullptr, controlsGroup);
    if (flags & showTipsPreference)
        add(GPreferenceValue::booleanKind, &showTipsTitle, showTipsId, nullptr, interfacePath, "Show Tips", nullptr,
            nullptr);
    if (flags & dragDelayPreference) {
        if (UController* controller = UController::get()) controller->setDragDelay(standardDragDelay);
        add(GPreferenceValue::integerKind, &dragDelayTitle, dragDelayId, new UIntValue(0, dragDelayMaximum),
            editingPath, "Drag Delay", "ms", nullptr);
    }
    if (flags & maximumUndoPreference)
        add(GPreferenceValue::integerKind, &maximumUndoTitle, maximumUndoId, new GMaxUndoValue, interfacePath,
            "Maximum Undo", nullptr, nullptr);
    if (flags & autoSavePreferences) {
        // Stored by the application's own save callback.
        add(GPreferenceValue::booleanKind, &autoSaveTitle, autoSaveId, nullptr, interfacePath, nullptr, nullptr,
            autoSaveGroup);
        add(GPreferenceValue::integerKind, &autoSaveIntervalTitle, autoSaveIntervalId,
            new UIntValue(1, intervalMinutesMaximum), interfacePath, nullptr, "min", autoSaveGroup);
    }
    if (flags & startupPreference) {
        // In top-level window mode there is always a document or the options dialog.
        add(GPreferenceValue::listKind, &onStartupTitle, startupActionId,
            translatedChoices(startupNames, topLevelWindowRun() ? 1 : 0), interfacePath, nullptr, nullptr, nullptr);
    }
    return added;
}

// ---- Auto save and the start-up action --------------------------------------------------

void GApplication::setAutoSave(bool on) {
    if (autoSave == on) return;
    autoSave = on;
    UController* controller = getController();
    if (!controller) return;
    if (!on) {
        controller->removeIdleTask(this);
        return;
    }
    lastAutoSaveTime = controller->getTickCount();
    controller->addIdleTask(this);
}

std::int32_t GApplication::startupActionOf(std::int32_t stored) {
    return topLevelWindowRun() ? stored + 1 : stored;
}

void GApplication::performStartupAction(std::int32_t action) {
    switch (action) {
    case doNothingAction: break;
    case openLastAction: {
        GRecentDocumentPaths* recent = GRecentDocumentPaths::get();
        const FNPath* newest = recent->getCount() > 0 ? recent->getPathAt(0) : nullptr;
        if (!newest) break;
        FSharedHolder<FNPath> copy(new FNPath(*newest));
        openDocumentPath(copy.get(), false);
        break;
    }
    case openDefaultAction: {
        const UController* controller = getController();
        const FNPath* folder = controller ? controller->getApplicationFolder() : nullptr;
        if (!folder) break;
        FSharedHolder<FNPath> path(new FNPath(*folder));
        path->descend(defaultProjectName, FNPath::fileKind);
        path->setFileType(getDocumentFileType());
        path->applyTypeExtension(false);
        openDocumentPath(path.get(), false);
        break;
    }
    case openDialogAction: openDocumentPath(nullptr, false); break;
    case templateDialogAction: newDocument(0); break;
    default: showOpenOptions(); break;
    }
}

// ---- The open options dialog ------------------------------------------------------------

void GApplication::showOpenOptions() {
    if (GOpenDocumentOptions::isOpen()) return;
    auto* dialog = new GOpenDocumentOptions;
    dialog->run();
    dialog->release();
}

int GApplication::handleStartupAction(FMessage* message) {
    switch (message->getIntAttribute(GOpenDocumentOptions::typeAttribute)) {
    case GOpenDocumentOptions::newDocumentType: newDocument(0); break;
    case GOpenDocumentOptions::openDocumentType: {
        CmObject* path = message->getObjectAttribute(GOpenDocumentOptions::pathAttribute);
        if (path && path->isKindOf("FNPath")) {
            FSharedHolder<FNPath> copy(static_cast<FNPath*>(path->clone()));
            openDocumentPath(copy.get(), false);
        } else {
            openDocumentPath(nullptr, false);
        }
        GOpenDocumentOptions::postStartupAction(GOpenDocumentOptions::dismissedType, nullptr);
        break;
    }
    default:
        // Without a document a top-level run has no window: the choice is
        // offered again, unless the user quit from the dialog or a window of
        // the program's own shows a document.
        if (topLevelWindowRun() && documents.empty() && !(getController() && getController()->isQuitting()) &&
            !(UDesktop::get() && UDesktop::get()->getFrontDocumentWindow()))
            showOpenOptions();
        break;
    }
    return 1;
}
