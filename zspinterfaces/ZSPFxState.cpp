#include "zspinterfaces/ZSPFxState.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPFxState, FShared, 0)

namespace {

int clampedTo(int value, int maximum) {
    return std::clamp(value, 0, std::max(maximum, 0));
}

}  // namespace

ZSPFxState::ZSPFxState() {
    reset();
}

void ZSPFxState::reset() {
    key.clear();
    const AFxManager* manager = AFxManager::global();
    pluginMaximum = manager != nullptr ? manager->getFoundCount() : 0;
    pluginValue = 0;
    on = false;
    editorOpen = false;
    program = 0;
    programMaximum = valueLimit;
    selectedParameter = 0;
    parameterMaximum = valueLimit;
    data.clear();
    live = true;
}

bool ZSPFxState::write(FStream& out) const {
    return out.writeCString(key.c_str()) && out.writeInt16(static_cast<std::int16_t>(program)) &&
           out.writeInt16(static_cast<std::int16_t>(selectedParameter)) && out.writeInt16(on ? 1 : 0) &&
           out.writeInt32(static_cast<std::int32_t>(data.size())) &&
           (data.empty() || out.writeBytes(data.data(), static_cast<int>(data.size())));
}

bool ZSPFxState::read(FStream& in) {
    std::int32_t keyBytes = 0;
    if (!in.readInt32(keyBytes)) return false;
    if (keyBytes <= 0) {
        key = unreadableKey;
    } else {
        // Counts are held against what the stream still has before anything is allocated.
        const std::int64_t left = in.remaining();
        if (left < 0 || keyBytes > left) return false;
        std::string bytes(static_cast<std::size_t>(keyBytes), '\0');
        if (!in.readBytes(bytes.data(), keyBytes)) return false;
        key.assign(bytes.c_str());
    }
    std::int16_t storedProgram = 0;
    std::int16_t storedParameter = 0;
    std::int16_t storedOn = 0;
    std::int32_t bankBytes = 0;
    if (!in.readInt16(storedProgram) || !in.readInt16(storedParameter) || !in.readInt16(storedOn) ||
        !in.readInt32(bankBytes))
        return false;
    program = clampedTo(storedProgram, programMaximum);
    selectedParameter = clampedTo(storedParameter, parameterMaximum);
    on = storedOn != 0;
    const std::int64_t left = in.remaining();
    if (bankBytes < 0 || left < 0 || bankBytes > left) return false;
    data.assign(static_cast<std::size_t>(bankBytes), 0);
    if (bankBytes > 0 && !in.readBytes(data.data(), bankBytes)) return false;
    // The trailing block is taken only when all of it is there; else the position stays.
    const std::int64_t after = in.tell();
    std::int32_t tag = 0;
    if (in.remaining() >= 4 + 4 + skippedBlockBytes && in.readInt32(tag) && tag == skippedBlockTag) {
        std::int32_t ignored = 0;
        in.readInt32(ignored);
        in.seek(skippedBlockBytes, FStream::fromCurrent);
    } else {
        in.seek(after, FStream::fromStart);
    }
    live = false;
    return true;
}

bool ZSPFxState::capture() {
    if (channel < 0 || !live) return false;
    AFxManager* manager = AFxManager::global();
    ANEffect* effect = manager != nullptr ? manager->getInsertEffect(channel, slot) : nullptr;
    std::string name;
    if (effect == nullptr || !manager->getPluginKey(effect, key, name)) {
        key.clear();
        pluginValue = 0;
        editorOpen = false;
        return true;
    }
    pluginValue = effect->getPluginIndex() + 1;
    program = effect->getProgram();
    selectedParameter = effect->getSelectedParameter();
    on = effect->isActive();
    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    data.clear();
    if (AFxManager::writeBank(*bank, *effect) > 0)
        data.assign(reinterpret_cast<const unsigned char*>(bank->getData()),
                    reinterpret_cast<const unsigned char*>(bank->getData()) + bank->getLength());
    editorOpen = effect->isEditorShown();
    return true;
}

ZSPMixerDevice* ZSPFxState::owningMixer() const {
    return mixer != nullptr ? mixer : ZSPMixerDevice::global();
}

void ZSPFxState::reportMissing(const std::string& name) const {
    char text[512];
    if (channel < firstGroupChannel) {
        CmText channelName;
        const ZSPMixerDevice* owner = owningMixer();
        if (const ZSPChannel* strip = owner != nullptr ? owner->channelNumbered(channel) : nullptr)
            channelName.assign(strip->getNameText().getChars());
        std::snprintf(text, sizeof text, missingText, name.c_str(), slot + 1, channel + 1,
                      channelName.getChars() != nullptr ? channelName.getChars() : "");
    } else {
        std::snprintf(text, sizeof text, missingGroupText, name.c_str(), slot + 1, channel - (firstGroupChannel - 1));
    }
    if (const ZSPMixerDevice* owner = owningMixer())
        owner->alert(text);
    else
        UAlert::show(text);
}

bool ZSPFxState::apply() {
    if (channel < 0) return false;
    live = true;
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return true;
    std::string name;
    const int index = key.empty() ? -1 : manager->findPluginByKey(key, name, 0);
    if (index < 0) {
        pluginValue = 0;
        manager->removeInsertEffect(channel, slot);
        if (!name.empty()) reportMissing(name);
        return true;
    }
    pluginMaximum = manager->getFoundCount();
    pluginValue = index + 1;
    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    if (!data.empty()) bank->writeBytes(data.data(), static_cast<int>(data.size()));
    bank->rewind();
    ZSPMixerDevice* owner = owningMixer();
    const ANEffect* held = manager->getInsertEffect(channel, slot);
    const bool sameEffect =
        held != nullptr && held->getEngineChannel() == channel && held->getSlot() == slot && held->getName() == name;
    if (!sameEffect && owner != nullptr) {
        // A shell creates the content its bank was written by.
        if (!data.empty()) manager->expectBankOf(*bank);
        owner->installEffect(ZSPHostLink::insertEffectKind, channel, slot, index);
    }
    ANEffect* effect = manager->getInsertEffect(channel, slot);
    if (effect == nullptr) return true;
    programMaximum = std::max(effect->getRecord()->numPrograms - 1, 0);
    parameterMaximum = std::max(effect->getRecord()->numParams - 1, 0);
    program = clampedTo(program, programMaximum);
    selectedParameter = clampedTo(selectedParameter, parameterMaximum);
    if (!data.empty()) {
        bank->rewind();
        AFxManager::readBank(*bank, *effect);
    }
    effect->selectParameter(selectedParameter);
    effect->setProgram(program);
    if (owner != nullptr) {
        owner->setEffectActive(ZSPHostLink::insertEffectKind, channel, slot, on);
        if (ZSPChannel* strip = owner->channelNumbered(channel))
            if (UValue* editor = strip->getParameter(ZSPChannel::insertEditorFirstId + slot))
                editor->userSetValue(editorOpen ? 1 : 0);
    }
    return true;
}
