#include "mixerwindows/JQInsertStrip.h"

#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "mixerwindows/JQInsertOnSwitch.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPFXTypeMenu.h"
#include "zspmixer/ZSPChannel.h"

TARVEX_DEFINE_CLASS(JQInsertStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

constexpr std::uint16_t bypassStyle { 0x301 };
constexpr std::uint16_t editorStyle { 0x201 };

URect insertRow(int left, int top, int right, int bottom, int slot) {
    const int dy = JQInsertStrip::rowSpacing * slot;
    return URect(left, top + dy, right, bottom + dy);
}

}  // namespace

JQInsertStrip::JQInsertStrip() : UImage(URect(0, 0, width, height), B::get(B::insertStrip)) {
    bypass = new USwitch(URect(9, 20, 53, 37), nullptr, B::get(B::bypassAll), bypassStyle);
    bypass->setTooltip("Bypass Inserts");
    addSubview(bypass);
    for (int slot = 0; slot < slotCount; ++slot) {
        // Wide enough for "No Effect" in the strip's font, over the strip's own bitmap.
        const URect menu = insertRow(3, 48, 59, 62, slot);
        auto* type =
            new ZSPFXTypeMenu(menu, nullptr, B::get(B::insertStrip), UPoint(menu.left, menu.top), insertSlotKind, 0);
        auto* onSwitch =
            new JQInsertOnSwitch(insertRow(5, 64, 25, 79, slot), B::get(B::insertOn), B::get(B::insertHeldOff));
        auto* button = new USwitch(insertRow(32, 64, 59, 79, slot), nullptr, B::get(B::insertEditor), editorStyle);
        plugin[static_cast<std::size_t>(slot)] = type;
        on[static_cast<std::size_t>(slot)] = onSwitch;
        editor[static_cast<std::size_t>(slot)] = button;
        addSubview(type);
        addSubview(onSwitch);
        addSubview(button);
    }
}

void JQInsertStrip::setChannel(ZSPChannel* channel) {
    const auto value = [channel](std::int32_t id) { return channel != nullptr ? channel->getParameter(id) : nullptr; };
    bypass->setValueObject(value(ZSPChannel::insertBypassId));
    for (int slot = 0; slot < slotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        plugin[i]->setValueObject(value(ZSPChannel::insertEffectFirstId + slot));
        on[i]->setValueObject(value(ZSPChannel::insertActiveFirstId + slot));
        on[i]->setPluginValue(value(ZSPChannel::insertEffectFirstId + slot));
        editor[i]->setValueObject(value(ZSPChannel::insertEditorFirstId + slot));
    }
}
