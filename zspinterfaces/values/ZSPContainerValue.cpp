#include "zspinterfaces/values/ZSPContainerValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/geometry/URect.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UWindow.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPFXDevice.h"
#include "zspinterfaces/values/ZSPParamValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(ZSPContainerValue, CmObject, 0)

namespace {

// The own values' places: tags 0, 1, 2 and 5.
int ownPlace(std::int32_t tag) {
    return tag == ZSPContainerValue::editorTag ? 3 : tag;
}

// Where a new editor window is asked to open; the windows keep their own places.
constexpr int containerEditorLeft { 100 };
constexpr int containerEditorSide { 100 };

bool containerControlHeld() {
    UController* controller = UController::get();
    return controller != nullptr && (controller->pollModifiers() & UController::controlBit) != 0;
}

// Shift and Control together, and nothing else, ask a plug-in of a library (not a
// translated one) for the generic editor instead of its own.
bool containerWantsGeneric(const ANEffect& effect, const AFxManager& manager) {
    UController* controller = UController::get();
    if (controller == nullptr || controller->pollModifiers() != (UController::shiftBit | UController::controlBit))
        return false;
    std::int32_t kind = 0;
    std::string name, folder;
    if (!manager.getPluginInfo(effect.getPluginIndex(), kind, name, folder)) return false;
    return kind == AFxPluginRecord::kindLibrary || kind == AFxPluginRecord::kindShellContent;
}

}  // namespace

ZSPContainerValue::ZSPContainerValue(ANEffect* effect) : effect(effect) {
    if (effect == nullptr || effect->getRecord() == nullptr) return;
    parameterCount = std::max(effect->getRecord()->numParams, 0);
    programCount = std::max(effect->getRecord()->numPrograms, 0);
}

ZSPContainerValue::~ZSPContainerValue() {
    detach();
}

void ZSPContainerValue::detach() {
    const auto letGo = [this](UValue* value) {
        if (value != nullptr && value->getClient() == this) value->setClient(nullptr, value->getTag());
    };
    for (auto& value : ownValues) letGo(value.get()), value.reset();
    letGo(programName.get());
    letGo(programList.get());
    programName.reset();
    programList.reset();
    for (auto& parameter : parameters) letGo(parameter.get());
    parameters.clear();
    effect = nullptr;
}

UValue* ZSPContainerValue::handOut(UValue* value, std::int32_t tag) {
    if (value != nullptr) value->setClient(this, tag);
    return value;
}

UValue* ZSPContainerValue::getValue(std::int32_t tag) {
    if (effect == nullptr) return nullptr;
    switch (tag) {
    case nextProgramTag:
    case previousProgramTag: return ownValue(tag);
    case onTag:
    case editorTag:
        if (UValue* kept = mixerValue(tag)) return kept;
        return ownValue(tag);
    case programNameTag:
        if (!programName) programName.reset(new UStringValue(effect->getProgramName().c_str()));
        return handOut(programName.get(), tag);
    case programListTag:
        if (!programList) fillProgramList();
        return handOut(programList.get(), tag);
    case noValueTag: return nullptr;
    default: break;
    }
    const std::int32_t parameter = tag - firstParameterTag;
    if (parameter < 0 || parameter >= parameterCount) return nullptr;
    if (parameters.size() < static_cast<std::size_t>(parameterCount)) parameters.resize(parameterCount);
    auto& value = parameters[static_cast<std::size_t>(parameter)];
    if (!value) value.reset(new ZSPParamValue(effect, parameter));
    return handOut(value.get(), tag);
}

ZSPParamValue* ZSPContainerValue::findParameter(std::int32_t parameter) const {
    if (parameter < 0 || static_cast<std::size_t>(parameter) >= parameters.size()) return nullptr;
    return parameters[static_cast<std::size_t>(parameter)].get();
}

UValue* ZSPContainerValue::ownValue(std::int32_t tag) {
    auto& value = ownValues[ownPlace(tag)];
    if (!value) value.reset(new UValue);
    return handOut(value.get(), tag);
}

// These values belong to the mixer, which switches the effect when they change: they keep
// the mixer as their client.
UValue* ZSPContainerValue::mixerValue(std::int32_t tag) const {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (mixer == nullptr) return nullptr;
    const int slot = effect->getSlot();
    switch (effect->getSlotKind()) {
    case ANEffect::slotChannelInsert: {
        ZSPChannel* channel = mixer->channelNumbered(effect->getEngineChannel());
        if (channel == nullptr) return nullptr;
        const int place = slot % AEngineLayout::insertSlots;
        return channel->getParameter((tag == onTag ? insertOnFirstTag : insertEditorFirstTag) + place);
    }
    case ANEffect::slotMasterInsert:
        return tag == onTag && slot < AEngineLayout::effectSlots ? mixer->getParameter(masterOnFirstTag + slot)
                                                                 : nullptr;
    case ANEffect::slotSend:
        return tag == onTag && slot < AEngineLayout::effectSlots ? mixer->getParameter(sendOnFirstTag + slot) : nullptr;
    default: return nullptr;
    }
}

void ZSPContainerValue::update(CmObject* sender, FChangeMessage) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || effect == nullptr) return;
    const std::int32_t tag = value->getTag();
    switch (tag) {
    case nextProgramTag:
    case previousProgramTag:
        if (value->getValue() != 0) stepProgram(tag);
        return;
    case onTag: switchEffect(value->getValue() != 0); return;
    case programNameTag: programNameChanged(); return;
    case programListTag: programChosen(); return;
    case editorTag: editorSwitched(value->getValue() != 0); return;
    default: break;
    }
    if (auto* parameter = dynamic_cast<ZSPParamValue*>(value); parameter != nullptr && tag >= firstParameterTag)
        parameterChanged(*parameter);
}

void ZSPContainerValue::parameterChanged(ZSPParamValue& value) {
    const std::int32_t parameter = value.getIndex();
    effect->setAutomationMode(ANEffect::modeParameter);
    effect->selectParameter(parameter);
    effect->setAutomatedValue(value.getNormalized());
    if (ZSPFXDevice* device = ZSPFXDevice::global()) device->cancelPending(effect, parameter);
    if (ZSPMixerDevice* mixer = ZSPMixerDevice::global()) mixer->setModified();
}

// Off closes an open window unless Control is held, which keeps it; otherwise the open
// window comes to the front. On with no window opens one.
void ZSPContainerValue::editorSwitched(bool on) {
    if (UWindow* open = effect->getEditorWindow()) {
        if (!on) {
            if (!containerControlHeld()) {
                open->close();
                return;
            }
            if (UValue* editor = getValue(editorTag)) editor->setValue(1);
        }
        open->select();
        return;
    }
    if (!on) return;
    UWindow* window = openEditor("");
    if (window == nullptr || window->show()) return;
    window->close();
    UAlert::show(editorProblemText);
}

UWindow* ZSPContainerValue::openEditor(const char* title, UValue* owner) {
    UValue* editor = getValue(editorTag);
    if (editor != nullptr) editor->setValue(1);
    const AFxManager* manager = AFxManager::global();
    UWindow* window = manager != nullptr ? effect->openEditor(URect(containerEditorLeft, containerEditorLeft,
                                                                    containerEditorLeft + containerEditorSide,
                                                                    containerEditorLeft + containerEditorSide),
                                                              title != nullptr ? title : "", owner,
                                                              containerWantsGeneric(*effect, *manager))
                                         : nullptr;
    if (window != nullptr) return window;
    if (editor != nullptr) editor->setValue(0);
    UAlert::show(editorProblemText);
    return nullptr;
}

void ZSPContainerValue::switchEffect(bool on) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    const int kind = effect->getSlotKind();
    if (mixer == nullptr || !mixer->setEffectActive(kind, effect->getEngineChannel(), effect->getSlot(), on))
        effect->setActive(on);
}

void ZSPContainerValue::programNameChanged() {
    CmText text;
    programName->toString(text);
    std::string name = text.getChars();
    if (name.empty()) name = emptyProgramName;
    if (name.size() > programNameLength) name.resize(programNameLength);
    effect->setProgramName(name.c_str());
    programName->setText(name.c_str());
    if (!programList) return;
    const int current = effect->getProgram();
    if (programList->getValue() == current)
        programList->setItem(current, name.c_str());
    else
        programList->setValue(current);
}

void ZSPContainerValue::programChosen() {
    effect->setAutomationMode(ANEffect::modeProgram);
    const int chosen = programList->getValue();
    effect->setAutomatedValue(programCount <= 1 || chosen < 0 ? 0.0f : static_cast<float>(chosen) / (programCount - 1));
    refreshProgramName();
    refreshParameters();
}

void ZSPContainerValue::stepProgram(std::int32_t tag) {
    if (!programName || AFxManager::global() == nullptr) return;
    effect->stepProgram(tag == nextProgramTag);
    programName->setText(effect->getProgramName().c_str());
    selectCurrentProgram();
}

void ZSPContainerValue::selectCurrentProgram() {
    if (programList) programList->setValue(effect->getProgram());
}

void ZSPContainerValue::refreshParameters() {
    for (auto& parameter : parameters)
        if (parameter) parameter->refresh();
}

void ZSPContainerValue::refreshProgramName() {
    if (effect != nullptr && programName) programName->setText(effect->getProgramName().c_str());
}

void ZSPContainerValue::refreshProgram() {
    if (filling || effect == nullptr) return;
    refreshProgramName();
    selectCurrentProgram();
}

void ZSPContainerValue::fillProgramList() {
    if (AFxManager::global() == nullptr || effect == nullptr) return;
    if (!programList) programList.reset(new UStringListValue);
    programList->removeAllItems();
    const int current = effect->getProgram();
    filling = true;
    bool selected = false;
    for (int i = 0; i < programCount; ++i) {
        std::string name;
        if (effect->getProgramNameIndexed(i, -1, name)) {
            programList->addItem(name.c_str());
            continue;
        }
        if (!effect->setProgram(i)) continue;
        selected = true;
        name = effect->getProgramName();
        if (name.empty()) {
            char made[32] {};
            std::snprintf(made, sizeof made, unnamedProgram, i + 1);
            name = made;
            effect->setProgramName(made);
        }
        programList->addItem(name.c_str());
    }
    if (selected) effect->setProgram(current);
    filling = false;
    refreshProgram();
}

void ZSPContainerValue::showProgram(int program, const char* name) {
    const std::string text = name != nullptr ? name : "";
    if (programList) {
        programList->setValue(program);
        programList->setItem(program, text.c_str());
    }
    if (!programName) return;
    CmText shown;
    programName->toString(shown);
    if (text != shown.getChars()) programName->setText(text.c_str());
}
