// AFxManager: the automation codes of the effects in the mixer's slots, their display
// names, and the playback of automated values into the plug-ins.

#include "zspinterfaces/AFxManager.h"

#include "collect/UTranslationRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPParamValue.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int automationNameSize = 256;

UTranslationRecord sendFormat { "S%d %s %s" };
UTranslationRecord masterFormat { "M%d %s %s" };
UTranslationRecord instrumentFormat { "I%d %s %s" };
UTranslationRecord insertFormat { "INS%d %s %s" };
UTranslationRecord missingInsertFormat { "Insert %d %s" };
UTranslationRecord programText { "Program" };
UTranslationRecord notFoundText { "Not found" };

bool isAutomatedKind(const ANEffect& instance) {
    const int kind = instance.getSlotKind();
    return (kind == ANEffect::slotSend || kind == ANEffect::slotMasterInsert || kind == ANEffect::slotInstrument) &&
           instance.getSlot() >= 0 && instance.getSlot() < AEngineLayout::effectSlots;
}

int programCodeOf(int slotKind) {
    switch (slotKind) {
    case ANEffect::slotSend: return ANEffect::codeSendProgram;
    case ANEffect::slotMasterInsert: return ANEffect::codeMasterProgram;
    default: return ANEffect::codeInstrumentProgram;
    }
}

int parameterCodeOf(int slotKind) {
    switch (slotKind) {
    case ANEffect::slotSend: return ANEffect::codeSendParameter;
    case ANEffect::slotMasterInsert: return ANEffect::codeMasterParameter;
    default: return ANEffect::codeInstrumentParameter;
    }
}

std::string withoutBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The plug-in's name of parameter n; empty when it throws or has no such parameter.
std::string parameterName(ANEffect& instance, int parameter) {
    if (parameter < 0 || parameter >= instance.getRecord()->numParams) return {};
    char name[automationNameSize] {};
    try {
        instance.dispatch(ZspOpGetParameterName, parameter, 0, name);
    } catch (...) {
        return {};
    }
    name[automationNameSize - 1] = '\0';
    return withoutBlanks(name);
}

std::string formatted(UTranslationRecord& format, int number, const std::string& effect, const std::string& name) {
    char text[automationNameSize] {};
    std::snprintf(text, sizeof text, getTranslatedString(&format), number, effect.c_str(), name.c_str());
    return text;
}

}  // namespace

int AFxManager::countAutomatable() const {
    int count = 0;
    for (const ANEffect* instance : effects)
        if (isAutomatedKind(*instance)) count += std::max(instance->getRecord()->numParams, 0) + 1;
    return count;
}

std::int32_t AFxManager::getAutomationCode(int n) const {
    if (n < 0) return -1;
    for (const ANEffect* instance : effects) {
        if (!isAutomatedKind(*instance)) continue;
        const int codes = std::max(instance->getRecord()->numParams, 0) + 1;
        if (n < codes) {
            const int kind = instance->getSlotKind();
            return n == 0 ? AFxManager::makeAutomationCode(instance->getSlot(), programCodeOf(kind), 0)
                          : AFxManager::makeAutomationCode(instance->getSlot(), parameterCodeOf(kind), n - 1);
        }
        n -= codes;
    }
    return -1;
}

ANEffect* AFxManager::automatedEffect(int kind, int slot) const {
    int slotKind = 0;
    switch (kind) {
    case ANEffect::codeSendParameter:
    case ANEffect::codeSendProgram: slotKind = ANEffect::slotSend; break;
    case ANEffect::codeMasterParameter:
    case ANEffect::codeMasterProgram: slotKind = ANEffect::slotMasterInsert; break;
    case ANEffect::codeInstrumentParameter:
    case ANEffect::codeInstrumentProgram: slotKind = ANEffect::slotInstrument; break;
    default: return nullptr;
    }
    for (ANEffect* instance : effects)
        if (instance->getSlotKind() == slotKind && instance->getSlot() == slot && isAutomatedKind(*instance))
            return instance;
    return nullptr;
}

ANEffect* AFxManager::decodeAutomationCode(std::int32_t code, int& kind, int& parameter) const {
    kind = automationKindOf(code);
    parameter = automationParameterOf(code);
    return automatedEffect(kind, automationSlotOf(code));
}

bool AFxManager::getAutomationName(std::int32_t code, std::string& text, int format) const {
    int kind = 0;
    int parameter = 0;
    ANEffect* instance = decodeAutomationCode(code, kind, parameter);
    if (instance == nullptr) {
        text = getTranslatedString(&notFoundText);
        return false;
    }
    const bool program = kind == ANEffect::codeSendProgram || kind == ANEffect::codeMasterProgram ||
                         kind == ANEffect::codeInstrumentProgram;
    const std::string name = program ? getTranslatedString(&programText) : parameterName(*instance, parameter);
    if (format != -1) {
        text = name;
        return true;
    }
    UTranslationRecord& full = instance->getSlotKind() == ANEffect::slotSend           ? sendFormat
                               : instance->getSlotKind() == ANEffect::slotMasterInsert ? masterFormat
                                                                                       : instrumentFormat;
    text = formatted(full, instance->getSlot() + 1, instance->getName(), name);
    return true;
}

int AFxManager::countInsertParameters(int channel) const {
    int count = 0;
    for (int slot = 0; slot < AEngineLayout::insertSlots; ++slot)
        if (const ANEffect* instance = getInsertEffect(channel, slot))
            count += std::max(instance->getRecord()->numParams, 0) + 1;
    return count;
}

std::int32_t AFxManager::getInsertAutomationId(int channel, int n) const {
    if (n < 0) return -1;
    for (int slot = 0; slot < AEngineLayout::insertSlots; ++slot) {
        const ANEffect* instance = getInsertEffect(channel, slot);
        if (instance == nullptr) continue;
        const int ids = std::max(instance->getRecord()->numParams, 0) + 1;
        if (n < ids) return firstInsertAutomationId + slot * insertAutomationStride + n;
        n -= ids;
    }
    return -1;
}

bool AFxManager::getInsertAutomationName(int channel, std::int32_t id, std::string& text, int format) const {
    const int offset = id - firstInsertAutomationId;
    const int slot = offset >= 0 ? offset / insertAutomationStride : -1;
    ANEffect* instance = slot >= 0 && slot < AEngineLayout::insertSlots ? getInsertEffect(channel, slot) : nullptr;
    if (instance == nullptr) {
        char missing[automationNameSize] {};
        std::snprintf(missing, sizeof missing, getTranslatedString(&missingInsertFormat), slot + 1,
                      getTranslatedString(&notFoundText));
        text = missing;
        return false;
    }
    const int k = offset % insertAutomationStride;
    const std::string name = k == 0 ? getTranslatedString(&programText) : parameterName(*instance, k - 1);
    text = format == -1 ? formatted(insertFormat, slot + 1, instance->getName(), name) : name;
    return true;
}

void AFxManager::playParameter(ANEffect* instance, int parameter, float value) {
    if (instance == nullptr) return;
    ZSPContainerValue* values = instance->getParameterValues();
    UValue* shown = values != nullptr ? values->getValue(ZSPContainerValue::firstParameterTag + parameter) : nullptr;
    if (shown == nullptr || (shown->getFlags() & ZSPParamValue::touchedBit) != 0) return;
    shown->setNormalized(value);
    instance->setAutomationMode(ANEffect::modeParameter);
    instance->setParameter(parameter, value);
}

void AFxManager::playProgram(ANEffect* instance, float value) {
    if (instance == nullptr) return;
    const int programs = instance->getRecord()->numPrograms;
    instance->setProgram(static_cast<int>(static_cast<float>(programs - 1) * std::clamp(value, 0.0f, 1.0f)));
    instance->setAutomationMode(ANEffect::modeProgram);
    instance->tellViews();
}

void AFxManager::playSendParameter(float value, int slot, int parameter) {
    if (slot < 0 || slot >= 2 * slotCount) return;
    playParameter(slot < slotCount ? sends[slot] : masters[slot - slotCount], parameter, value);
}

void AFxManager::playSendFxProgram(float value, int slot) {
    if (slot < 0 || slot >= 2 * slotCount || value < 0.0f) return;
    playProgram(slot < slotCount ? sends[slot] : masters[slot - slotCount], value);
}

void AFxManager::playInsertParameter(int slot, float value, int channel, int parameter) {
    playParameter(getInsertEffect(channel, slot), parameter, value);
}

void AFxManager::playInsertProgram(int slot, float value, int channel) {
    playProgram(getInsertEffect(channel, slot), value);
}

void AFxManager::playInstrumentParameter(float value, int slot, int parameter) {
    playParameter(getInstrumentEffect(slot), parameter, value);
}

void AFxManager::playInstrumentProgram(float value, int slot) {
    playProgram(getInstrumentEffect(slot), value);
}
