#include "sync/P2MasterSetupView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "platform/serial/SerialPort.h"
#include "sync/P2Master.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(P2MasterSetupView, UView, 0)

namespace {

constexpr int p2TitleWidth { 120 };
constexpr int p2TracksTitleWidth { 60 };

int p2Metric(int index, int fallback) {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getMetric(index) : fallback;
}

}  // namespace

P2MasterSetupView::P2MasterSetupView(P2Master* device)
    : UView(URect(0, 0, pageWidth, pageHeight), nullptr), device(device) {
    if (const PStudio* studio = PStudio::get(); studio && device) {
        const char* name = device->getNameText().getChars();
        studio->readIntSetting(name, P2Device::serialPortKey, port);
        studio->readIntSetting(name, P2Master::audioTracksKey, tracks);
        studio->readIntSetting(name, P2Master::genericKey, generic);
        studio->readIntSetting(name, P2Master::sendSpeedKey, sendSpeed);
    }
    port = std::clamp<std::int32_t>(port, 0, SerialPort::portCount - 1);
    const int margin = p2Metric(0, 4);
    const int row = p2Metric(3, 20);
    const int buttonHeight = p2Metric(8, 18);
    int top = margin;
    auto* ports = new UMenu();
    for (int index = 0; index < SerialPort::portCount; ++index)
        ports->appendItem(SerialPort::portName(index).c_str(), index + 1, nullptr);
    auto* portMenu = new UOptionMenu(URect(margin, top, pageWidth - 2 * margin, top + row), 0, ports, "Serial Port",
                                     p2TitleWidth, false);
    portMenu->getValueObject()->setValue(port);
    portMenu->setClient(this, portTag);
    addSubview(portMenu);
    top += row + margin;

    auto* group = new URadioGroup(URect(margin, top, pageWidth - 2 * margin, top + 2 * buttonHeight + 2 * margin));
    group->addSubview(new URadioButton(URect(margin, margin, pageWidth - 4 * margin, margin + buttonHeight), nullptr,
                                       "Try to Recognize Device"));
    group->addSubview(
        new URadioButton(URect(margin, margin + buttonHeight, pageWidth - 4 * margin, margin + 2 * buttonHeight),
                         nullptr, "Use Generic Device"));
    group->setSelection(generic ? 1 : 0);
    group->setClient(this, genericTag);
    addSubview(group);
    top += 2 * buttonHeight + 3 * margin;

    auto* trackValue = new UIntValue(P2Master::fewestTracks, P2Master::mostTracks);
    trackValue->setValue(std::clamp(tracks, P2Master::fewestTracks, P2Master::mostTracks));
    trackValue->setClient(this, tracksTag);
    addSubview(new UValueBox(URect(margin, top, pageWidth - 2 * margin, top + row), 0, trackValue,
                             "Number of Audio Tracks", p2TracksTitleWidth));
    trackValue->release();
    top += row + margin;

    auto* speedValue = new UIntValue(0, 1);
    speedValue->setValue(sendSpeed ? 1 : 0);
    speedValue->setClient(this, sendSpeedTag);
    addSubview(new UCheckBox(URect(margin, top, pageWidth - 2 * margin, top + row), speedValue, "Send Speed"));
    speedValue->release();
    sizeToFitSubviews(margin, margin);
}

void P2MasterSetupView::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return UView::update(sender, message);
    switch (value->getTag()) {
    case portTag: port = std::clamp(value->getValue(), 0, SerialPort::portCount - 1); break;
    case genericTag: generic = value->getValue() != 0 ? 1 : 0; break;
    case tracksTag: tracks = value->getValue(); break;
    case sendSpeedTag: sendSpeed = value->getValue(); break;
    default: return UView::update(sender, message);
    }
    changed(1);
}

int P2MasterSetupView::handleMessage(FMessage* message) {
    if (!message->isNamed("Apply")) return 0;
    if (PStudio* studio = PStudio::get(); studio && device) {
        const char* name = device->getNameText().getChars();
        studio->writeIntSetting(name, P2Device::serialPortKey, port);
        studio->writeIntSetting(name, P2Master::audioTracksKey, tracks);
        studio->writeIntSetting(name, P2Master::genericKey, generic);
        studio->writeIntSetting(name, P2Master::sendSpeedKey, sendSpeed);
    }
    if (device) device->reactivate(0);
    return 1;
}
