#include "mixerwindows/JQRewireRow.h"

#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQRewireWindow.h"

TARVEX_DEFINE_CLASS(JQRewireRow, UImage, 0)

namespace {

constexpr int rewireRowSwitchFrames = 4;
const URect rewireRowLabel(6, 2, 125, 18);
const URect rewireRowName(191, 2, 338, 18);
constexpr int rewireRowSwitchLeft = 127;
constexpr int rewireRowSwitchTop = 3;

}  // namespace

JQRewireRow::JQRewireRow(const URect& frame, ZSPReWireDevice* owner, int index)
    : UImage(frame, JQMixerBitmaps::get(JQRewireWindow::rowBitmap)),
      device(owner),
      channel(index),
      switchValue(new UValue),
      nameValue(new UStringValue("")) {
    UBitmap* switchPicture = JQMixerBitmaps::get(JQRewireWindow::switchBitmap);
    const int switchWidth = switchPicture != nullptr ? switchPicture->getWidth() : 0;
    const int switchHeight = switchPicture != nullptr ? switchPicture->getHeight() / rewireRowSwitchFrames : 0;
    addSubview(new USwitch(URect(rewireRowSwitchLeft, rewireRowSwitchTop, rewireRowSwitchLeft + switchWidth,
                                 rewireRowSwitchTop + switchHeight),
                           switchValue.get(), switchPicture, switchStyle));
    auto* label = new ULabel(rewireRowLabel, device != nullptr ? device->getChannelName(index).c_str() : "", 0, 0);
    if (const UScheme* scheme = UScheme::getCurrent()) label->setFont(scheme->getFont(labelFont));
    addSubview(label);
    addSubview(new UTextEdit(rewireRowName, 0, nameValue.get(), nullptr));
    refresh();
    switchValue->setClient(this, switchTag);
    nameValue->setClient(this, nameTag);
}

JQRewireRow::~JQRewireRow() {
    if (switchValue) switchValue->setClient(nullptr, 0);
    if (nameValue) nameValue->setClient(nullptr, 0);
}

void JQRewireRow::update(CmObject* sender, FChangeMessage message) {
    if (device == nullptr || message != UValue::valueChanged) {
        UImage::update(sender, message);
        return;
    }
    if (sender == switchValue.get()) {
        if (switchValue->getValue() != 0)
            device->openChannel(channel);
        else
            device->closeChannel(channel);
        // Stays off when the engine gave no channel.
        switchValue->setValue(device->isChannelOpen(channel) ? 1 : 0);
    } else if (sender == nameValue.get()) {
        const char* text = nameValue->getText().getChars();
        device->setChannelDisplayName(channel, text != nullptr ? text : "");
    }
}

void JQRewireRow::refresh() {
    if (device == nullptr) return;
    switchValue->setValue(device->isChannelOpen(channel) ? 1 : 0);
    nameValue->setText(device->getChannelDisplayName(channel).c_str());
}
