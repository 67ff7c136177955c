#include "mixerwindows/ZSPFXSlotText.h"

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>

namespace {

UTranslationRecord sendEffectText { "Send Effect" };
UTranslationRecord masterEffectText { "Master Effect" };
UTranslationRecord channelInsertText { "Channel \"%s\" Insert %d" };
UTranslationRecord instrumentText { "ZSP Instrument" };
UTranslationRecord inputEffectText { "Input Effect" };

std::string numbered(UTranslationRecord& record, int number) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d", getTranslatedString(&record), number);
    return text;
}

std::string channelName(int engineChannel) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (mixer == nullptr) return {};
    const ZSPChannel* channel = mixer->channelNumbered(engineChannel);
    if (channel == nullptr) return {};
    CmText name;
    mixer->getChannelName(mixer->indexOfChannel(channel), name);
    return std::string(name.getChars()).substr(0, ZSPFXSlotText::channelNameLength);
}

}  // namespace

std::string ZSPFXSlotText::slotText(const ANEffect& effect) {
    const int slot = effect.getSlot() + 1;
    switch (effect.getSlotKind()) {
    case ANEffect::slotSend: return numbered(sendEffectText, slot);
    case ANEffect::slotMasterInsert: return numbered(masterEffectText, slot);
    case ANEffect::slotChannelInsert: {
        char text[200];
        std::snprintf(text, sizeof text, getTranslatedString(&channelInsertText),
                      channelName(effect.getEngineChannel()).c_str(), slot);
        return text;
    }
    case ANEffect::slotInstrument: return numbered(instrumentText, slot);
    case slotInputEffect: return getTranslatedString(&inputEffectText);
    default: return {};
    }
}

std::string ZSPFXSlotText::title(const ANEffect& effect) {
    std::string slot = slotText(effect);
    if (AFxManager::global() == nullptr) return slot;
    const std::string plugin = effect.getName().substr(0, pluginNameLength);
    return slot.empty() ? plugin : slot + " - " + plugin;
}

std::string ZSPFXSlotText::section(const char* prefix, const ANEffect& effect, bool pannerBySerial) {
    char text[200];
    if (effect.getSlotKind() == ANEffect::slotChannelInsert)
        std::snprintf(text, sizeof text, "%s %s %d", prefix, effect.getName().c_str(), effect.getSlot());
    else if (pannerBySerial && effect.getSlotKind() == ANEffect::slotGraphInsert)
        std::snprintf(text, sizeof text, "%s Pan %d", prefix, effect.getSerial());
    else
        std::snprintf(text, sizeof text, "%s %d %d", prefix, effect.getSlotKind(), effect.getSlot());
    return text;
}
