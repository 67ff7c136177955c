#include "mixerwindows/JQSendStrip.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PDevice.h"
#include "gui/controls/UBitmapKnob.h"
#include "gui/controls/USwitch.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPChannelBusMenuControl.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "zspmixer/ZSPChannel.h"

TARVEX_DEFINE_CLASS(JQSendStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

constexpr std::uint16_t sendSwitchStyle { 0x301 };
constexpr std::uint32_t levelKnobStyle { 0 };

URect sendRect(int left, int top, int right, int bottom, int dx, int dy) {
    return URect(left + dx, top + dy, right + dx, bottom + dy);
}

}  // namespace

JQSendStrip::JQSendStrip() : UImage(URect(0, 0, width, height), B::get(B::sendStrip)) {
    bypass = new USwitch(URect(38, 19, 82, 36), nullptr, B::get(B::bypassAll), sendSwitchStyle);
    bypass->setTooltip("FX Send Bypass");
    addSubview(bypass);
    for (int send = 0; send < sendCount; ++send) addSend(send);
}

void JQSendStrip::addSend(int send) {
    const auto i = static_cast<std::size_t>(send);
    const int dx = send < 4 ? 0 : rightColumn;
    const int dy = rowOffsets[send % 4];
    enable[i] = new USwitch(sendRect(5, 42, 28, 59, dx, dy), nullptr, B::get(B::sendEnable), sendSwitchStyle);
    prePost[i] = new USwitch(sendRect(34, 42, 57, 59, dx, dy), nullptr, B::get(B::sendPrePost), sendSwitchStyle);
    level[i] = new UBitmapKnob(sendRect(18, 65, 42, 89, dx, dy), levelKnobStyle, nullptr, B::get(B::sendLevelFrames),
                               B::get(B::sendStrip), UPoint(18, 65));
    // As wide as the column allows, so the widest bus name, "No Effect", reads whole.
    bus[i] =
        new ZSPChannelBusMenuControl(sendRect(2, 98, 57, 112, dx, dy), nullptr, B::get(B::sendStrip), UPoint(2, 98));
    bus[i]->setDoubleClickMessage(true);
    for (UView* view : std::initializer_list<UView*> { enable[i], prePost[i], level[i], bus[i] }) addSubview(view);
}

void JQSendStrip::setChannel(ZSPChannel* newChannel) {
    channel = newChannel;
    const auto value = [newChannel](std::int32_t id) {
        return newChannel != nullptr ? newChannel->getParameter(id) : nullptr;
    };
    bypass->setValueObject(value(ZSPChannel::sendBypassId));
    for (int send = 0; send < sendCount; ++send) {
        const auto i = static_cast<std::size_t>(send);
        enable[i]->setValueObject(value(ZSPChannel::sendEnableFirstId + send));
        prePost[i]->setValueObject(value(ZSPChannel::sendPreFirstId + send));
        level[i]->setValueObject(value(ZSPChannel::sendLevelFirstId + send));
        level[i]->setDefaultValue(levelReset);
        bus[i]->setValueObject(value(ZSPChannel::sendBusFirstId + send));
    }
}

int JQSendStrip::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(ZSPMenuControl::doubleClickName)) return UImage::handleMessage(message);
    if (PDevice* mixer = channel != nullptr ? channel->getDevice() : nullptr) mixer->openWindow(sendEffectsWindow);
    return 1;
}
