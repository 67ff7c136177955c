#include "sync/P2DeviceSetupView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "platform/serial/SerialPort.h"
#include "sync/P2Device.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(P2DeviceSetupView, UView, 0)

namespace {

constexpr int portTitleWidth { 120 };

}  // namespace

P2DeviceSetupView::P2DeviceSetupView(P2Device* device)
    : UView(URect(0, 0, pageWidth, pageHeight), nullptr), device(device), port(device ? device->getPortIndex() : 0) {
    const UScheme* scheme = UScheme::getCurrent();
    const int margin = scheme ? scheme->getMetric(0) : 4;
    const int row = scheme ? scheme->getMetric(3) : 20;
    auto* ports = new UMenu();
    for (int index = 0; index < SerialPort::portCount; ++index)
        ports->appendItem(SerialPort::portName(index).c_str(), index + 1, nullptr);
    auto* menu = new UOptionMenu(URect(margin, margin, pageWidth - 2 * margin, margin + row), 0, ports, "Serial Port",
                                 portTitleWidth, false);
    menu->getValueObject()->setValue(port);
    menu->setClient(this, portTag);
    addSubview(menu);
}

void P2DeviceSetupView::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->getTag() != portTag) return UView::update(sender, message);
    port = std::clamp(value->getValue(), 0, SerialPort::portCount - 1);
    changed(1);
}

int P2DeviceSetupView::handleMessage(FMessage* message) {
    if (!message->isNamed("Apply")) return 0;
    if (PStudio* studio = PStudio::get(); studio && device)
        studio->writeIntSetting(device->getNameText().getChars(), P2Device::serialPortKey, port);
    if (device) device->reactivate(0);
    return 1;
}
