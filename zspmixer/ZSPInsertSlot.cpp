#include "zspmixer/ZSPInsertSlot.h"

#include "gui/values/UValue.h"
#include "zspmixer/ZSPEffectTypeValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"

namespace {

constexpr int noPlugin { -1 };

}  // namespace

ZSPInsertSlot::ZSPInsertSlot(int channel, int slot)
    : channelNumber(channel), slotNumber(slot), active(new UValue), effect(new ZSPEffectTypeValue), editor(new UValue) {
}

ZSPInsertSlot::~ZSPInsertSlot() {
    unbind();
}

void ZSPInsertSlot::bind(CmObject* client, int activeTag, int effectTag, int editorTag) {
    active->setClient(client, activeTag);
    effect->setClient(client, effectTag);
    editor->setClient(client, editorTag);
}

void ZSPInsertSlot::unbind() {
    bind(nullptr, 0, 0, 0);
}

void ZSPInsertSlot::setChannel(int channel) {
    channelNumber = channel;
}

int ZSPInsertSlot::getPluginIndex() const {
    return effect->getValue() - 1;
}

int ZSPInsertSlot::place(ZSPMixerDevice* mixer) {
    missingState.clear();
    ZSPHostLink& host = ZSPHostLink::current();
    const int wanted = getPluginIndex();
    host.takeRefusal();
    const int placed = host.setInsertEffect(channelNumber, slotNumber, wanted);
    if (placed <= 0 && wanted != noPlugin && host.hasEffectHost()) {
        effect->setValue(0);
        active->setValue(0);
        if (mixer != nullptr) mixer->tellInstallFailure(ZSPHostLink::insertEffectKind, placed);
    } else if (placed > 0 && wanted != noPlugin) {
        if (mixer != nullptr) mixer->warnOfMonoInsert(channelNumber, slotNumber);
        sendActive(active->getValue() != 0, mixer);
    }
    return placed;
}

void ZSPInsertSlot::sendActive(bool on, ZSPMixerDevice* mixer) const {
    ZSPHostLink& host = ZSPHostLink::current();
    if (host.getInsertEffect(channelNumber, slotNumber) == noPlugin) return;
    host.takeRefusal();
    host.setInsertActive(channelNumber, slotNumber, on);
    if (!on || host.isInsertActive(channelNumber, slotNumber)) return;
    active->setValue(0);
    if (mixer != nullptr) mixer->tellRefusal();
}

void ZSPInsertSlot::save() {
    const ZSPHostLink& host = ZSPHostLink::current();
    const int plugin = host.getInsertEffect(channelNumber, slotNumber);
    if (plugin == noPlugin) return;
    if (plugin + 1 > effect->getMax()) effect->setMax(plugin + 1);
    effect->setValue(plugin + 1);
    active->setValue(host.isInsertActive(channelNumber, slotNumber));
}

void ZSPInsertSlot::reinstate() {
    ZSPHostLink& host = ZSPHostLink::current();
    const int wanted = getPluginIndex();
    if (wanted == noPlugin) return;
    if (host.getInsertEffect(channelNumber, slotNumber) != wanted)
        host.setInsertEffect(channelNumber, slotNumber, wanted);
}

void ZSPInsertSlot::empty() {
    ZSPHostLink& host = ZSPHostLink::current();
    if (host.getInsertEffect(channelNumber, slotNumber) != noPlugin)
        host.setInsertEffect(channelNumber, slotNumber, noPlugin);
    effect->setValue(0);
    active->setValue(0);
    editor->setValue(0);
    missingState.clear();
}

void ZSPInsertSlot::keepMissing(std::vector<unsigned char> state, bool swapped) {
    missingState = std::move(state);
    missingSwapped = swapped;
}
