#include "audio/editors/PAudioProcessPreferences.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UStringListValue.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PZeroCrossingValue.h"

TARVEX_DEFINE_CLASS(PAudioProcessPreferences, CmObject, 0)

UTranslationRecord PAudioProcessPreferences::zeroCrossingTitle { "Snap to Zero Crossing" };
UTranslationRecord PAudioProcessPreferences::sharedClipsTitle { "On Processing Shared Clips" };
UTranslationRecord PAudioProcessPreferences::pageTitle { "Audio" };
UTranslationRecord PAudioProcessPreferences::modeTexts[modeCount] {
    { "Open Options Dialog" },
    { "Assume New Versions" },
    { "Assume Skipping" },
};

namespace {

const FInitializer preferencesHook(&PAudioProcessPreferences::startUp, PAudioProcessPreferences::startUpHookName);
const FTerminator preferencesEnd(&PAudioProcessPreferences::shutDown, PAudioProcessPreferences::startUpHookName);

std::int32_t storedInt(const char* key, std::int32_t fallback) {
    FDefaultPool* store = FDefaultPool::getGlobal();
    std::int32_t value = fallback;
    if (store) store->readInt(PAudioProcessPreferences::defaultsSection, key, value);
    return value;
}

void storeInt(const char* key, std::int32_t value) {
    if (FDefaultPool* store = FDefaultPool::getGlobal())
        store->setInt(PAudioProcessPreferences::defaultsSection, key, value);
}

}  // namespace

PAudioProcessPreferences::~PAudioProcessPreferences() {
    if (zeroCrossing) {
        zeroCrossing->removeDependent(this);
        if (PZeroCrossingValue::getProgramValue() == zeroCrossing) PZeroCrossingValue::setProgramValue(nullptr);
        zeroCrossing->release();
    }
    if (newVersionMode) {
        newVersionMode->removeDependent(this);
        newVersionMode->release();
    }
}

bool PAudioProcessPreferences::startUp() {
    shutDown();
    auto* made = new PAudioProcessPreferences;
    made->zeroCrossing = new PZeroCrossingValue;
    made->zeroCrossing->setValue(storedInt(zeroCrossingKey, 0) != 0 ? 1 : 0);
    PZeroCrossingValue::setProgramValue(made->zeroCrossing);
    const char* names[modeCount + 1] { nullptr };
    for (int i = 0; i < modeCount; ++i) names[i] = getTranslatedString(&modeTexts[i]);
    made->newVersionMode = new UStringListValue(names);
    made->newVersionMode->setValue(made->newVersionMode->constrain(storedInt(newVersionModeKey, askMode)));
    made->zeroCrossing->addDependent(made);
    made->newVersionMode->addDependent(made);
    current = made;
    addPreferences(GPreferenceManager::getGlobal());
    return true;
}

// Both values on the "Audio" page, where the preference editor changes them through
// applyPreference; a second start-up finds them there already.
void PAudioProcessPreferences::addPreferences(GPreferenceManager* manager) {
    if (!manager) return;
    const char* const page[] = { getTranslatedString(&pageTitle), nullptr };
    const char* zeroTitle = getTranslatedString(&zeroCrossingTitle);
    const char* const zeroPath[] = { page[0], zeroTitle, nullptr };
    if (!manager->getPreference(zeroPath)) {
        auto* zero = new GPreferenceValue(GPreferenceValue::booleanKind, zeroTitle, &applyPreference,
                                          zeroCrossingPreferenceId, nullptr);
        zero->setDefaultsKey(defaultsSection, zeroCrossingKey);
        manager->addPreference(zero, page, functionGroup);
    }
    const char* sharedTitle = getTranslatedString(&sharedClipsTitle);
    const char* const sharedPath[] = { page[0], sharedTitle, nullptr };
    if (!manager->getPreference(sharedPath)) {
        const char* names[modeCount + 1] { nullptr };
        for (int i = 0; i < modeCount; ++i) names[i] = getTranslatedString(&modeTexts[i]);
        auto* shared = new GPreferenceValue(GPreferenceValue::listKind, sharedTitle, &applyPreference,
                                            newVersionModePreferenceId, new UStringListValue(names));
        shared->setDefaultsKey(defaultsSection, newVersionModeKey);
        manager->addPreference(shared, page, functionGroup);
    }
}

void PAudioProcessPreferences::applyPreference(UValue* value, int flag) {
    if (!value || !current) return;
    UValue* program = value->getTag() == zeroCrossingPreferenceId     ? static_cast<UValue*>(current->zeroCrossing)
                      : value->getTag() == newVersionModePreferenceId ? current->newVersionMode
                                                                      : nullptr;
    if (!program) return;
    if (flag == GPreferenceValue::loadSetting)
        value->setValue(program->getValue());
    else
        program->setValue(value->getValue());
}

bool PAudioProcessPreferences::shutDown() {
    PAudioProcessPreferences* former = current;
    current = nullptr;
    if (former) former->release();
    return true;
}

void PAudioProcessPreferences::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged) return;
    if (sender == zeroCrossing) storeInt(zeroCrossingKey, zeroCrossing->getValue());
    if (sender == newVersionMode) storeInt(newVersionModeKey, newVersionMode->getValue());
}

bool PAudioProcessPreferences::isZeroCrossingSnapOn() {
    return current && current->zeroCrossing->getValue() != 0;
}

PZeroCrossingValue* PAudioProcessPreferences::getZeroCrossingSnapValue() {
    return current ? current->zeroCrossing : nullptr;
}

int PAudioProcessPreferences::getNewVersionMode() {
    return current ? current->newVersionMode->getValue() : askMode;
}

void PAudioProcessPreferences::setNewVersionMode(int mode) {
    if (current) current->newVersionMode->setValue(current->newVersionMode->constrain(mode));
}

UStringListValue* PAudioProcessPreferences::getNewVersionModeValue() {
    return current ? current->newVersionMode : nullptr;
}
