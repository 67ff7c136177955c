#include "mixerwindows/ZSPFXEditorFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPFXEditor.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(ZSPFXEditorFactory, UWindowFactory, 0)

namespace {

const FInitializer ZSPFXEditorFactoryStartUp(&ZSPFXEditorFactory::startUp, ZSPFXEditorFactory::startUpHookName);

// The first stored number carries nothing.
constexpr std::int32_t ZSPFXEditorFactoryMark { 0 };

int ZSPFXEditorFactoryChannelOf(const ANEffect& effect) {
    return effect.getSlotKind() == ANEffect::slotChannelInsert ? effect.getEngineChannel() : -1;
}

int ZSPFXEditorFactorySlotOf(const ANEffect& effect) {
    // An insert's slot counts within its channel.
    return effect.getSlotKind() == ANEffect::slotChannelInsert ? effect.getSlot() % AEngineLayout::insertSlots
                                                               : effect.getSlot();
}

}  // namespace

// One factory for the rest of the run, handed again to a window manager made after it.
bool ZSPFXEditorFactory::startUp() {
    static ZSPFXEditorFactory* made = nullptr;
    if (made == nullptr)
        made = new ZSPFXEditorFactory;
    else
        UWindowManager::getInstance()->addFactory(made);
    return true;
}

ANEffect* ZSPFXEditorFactory::effectOf(UWindow* window) {
    if (window == nullptr) return nullptr;
    const char* name = window->getClassName();
    if (std::strcmp(name, ZSPFXEditor::classRecord()->getName()) == 0)
        return static_cast<ZSPFXEditor*>(window)->getEffect();
    if (std::strcmp(name, ZSPFXParamEditor::classRecord()->getName()) == 0)
        return static_cast<ZSPFXParamEditor*>(window)->getEffect();
    return nullptr;
}

bool ZSPFXEditorFactory::isSlot(int kind, int channel, int slot) {
    switch (kind) {
    case ANEffect::slotSend:
    case ANEffect::slotMasterInsert:
    case ANEffect::slotInstrument: return channel == -1 && slot >= 0 && slot < AEngineLayout::effectSlots;
    case ANEffect::slotChannelInsert:
        return channel >= 0 && channel < AEngineLayout::engineChannels && slot >= 0 &&
               slot < AEngineLayout::insertSlots;
    default: return false;
    }
}

bool ZSPFXEditorFactory::describeWindow(UWindow* window, CmText& key) {
    const ANEffect* effect = effectOf(window);
    if (effect == nullptr) return false;
    char name[64];
    std::snprintf(name, sizeof name, nameFormat, effect->getSlotKind(), ZSPFXEditorFactoryChannelOf(*effect),
                  ZSPFXEditorFactorySlotOf(*effect));
    key.assign(name);
    return true;
}

bool ZSPFXEditorFactory::matchesName(const char* key) {
    return key != nullptr && std::strncmp(key, namePrefix, std::strlen(namePrefix)) == 0;
}

bool ZSPFXEditorFactory::handlesWindow(UWindow* window) {
    if (window == nullptr) return false;
    const char* name = window->getClassName();
    return std::strcmp(name, ZSPFXEditor::classRecord()->getName()) == 0 ||
           std::strcmp(name, ZSPFXParamEditor::classRecord()->getName()) == 0;
}

bool ZSPFXEditorFactory::saveWindow(UWindow* window, FStream* state, CmObject*) {
    const ANEffect* effect = effectOf(window);
    if (effect == nullptr || state == nullptr) return false;
    return state->writeInt32(ZSPFXEditorFactoryMark) &&
           state->writeUInt32(static_cast<std::uint32_t>(ZSPFXEditorFactoryChannelOf(*effect))) &&
           state->writeUInt32(static_cast<std::uint32_t>(ZSPFXEditorFactorySlotOf(*effect))) &&
           state->writeUInt32(static_cast<std::uint32_t>(effect->getSlotKind())) && window->storeGeometry(state);
}

UWindow* ZSPFXEditorFactory::restoreWindow(FStream* state, CmObject*) {
    std::int32_t record[4] {};
    if (state == nullptr || !state->readInt32s(record, 4)) return nullptr;
    const int channel = record[1];
    const int slot = record[2];
    const int kind = record[3];
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr || !isSlot(kind, channel, slot)) return nullptr;
    ANEffect* effect = manager->getEffect(kind, channel, slot);
    if (effect == nullptr) return nullptr;
    UWindow* window = effect->getEditorWindow();
    if (window == nullptr) {
        ZSPContainerValue* values = effect->getParameterValues();
        if (values == nullptr) return nullptr;
        std::string title;
        UValue* owner = nullptr;
        if (kind == ANEffect::slotChannelInsert) {
            const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
            if (ZSPChannel* strip = mixer != nullptr ? mixer->channelNumbered(channel) : nullptr) {
                title = strip->getNameText().getChars();
                owner = strip->getParameter(ZSPChannel::insertEditorFirstId + slot);
                if (owner != nullptr) owner->setValue(1);
            }
        }
        window = values->openEditor(title.c_str(), owner);
        if (window == nullptr) return nullptr;
    }
    window->restoreGeometry(state);
    window->setShownOnce();
    window->show();
    return window;
}
