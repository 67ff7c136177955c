#include "midi/PMidiSetupView.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDevice.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiInput.h"

TARVEX_DEFINE_CLASS(PMidiSetupView, UView, 0)

UTranslationRecord PMidiSetupView::inputTitle { "MIDI Input" };
UTranslationRecord PMidiSetupView::outputTitle { "MIDI Output" };

namespace {

// Layout where no scheme is at hand yet.
constexpr int fallbackMargin { 8 };
constexpr int fallbackControlHeight { 20 };

CmText deviceNameOf(const PPort* port) {
    const PDevice* owner = port ? port->getDevice() : nullptr;
    return owner ? owner->getNameText() : CmText("");
}

}  // namespace

PMidiSetupView::PMidiSetupView(PDevice* device) : UView(URect(0, 0, viewWidth, viewHeight), nullptr), device(device) {
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
    const int height = scheme ? scheme->getMetric(controlHeightMetric) : fallbackControlHeight;
    int top = margin;
    if (device && device->getNumInputs() > 0) {
        inputMenu = addPortMenu(top, false, getTranslatedString(&inputTitle), PMidiDevice::inputDeviceKey,
                                PMidiDevice::inputPortKey, inputTag);
        top += height + margin;
    }
    if (device && device->getNumOutputs() > 0)
        outputMenu = addPortMenu(top, true, getTranslatedString(&outputTitle), PMidiDevice::outputDeviceKey,
                                 PMidiDevice::outputPortKey, outputTag);
    sizeToFitSubviews(margin, margin);
}

// The input listens to an output port of the studio and the output plays into an input port.
UOptionMenu* PMidiSetupView::addPortMenu(int top, bool listInputs, const char* title, const char* deviceKey,
                                         const char* portKey, std::int32_t tag) {
    PStudio* studio = PStudio::get();
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
    const int height = scheme ? scheme->getMetric(controlHeightMetric) : fallbackControlHeight;
    UMenu* menu = studio ? studio->buildPortMenu(nullptr, listInputs, PMidiInput::dataClassName) : nullptr;
    auto* control = new UOptionMenu(URect(margin, top, viewWidth - margin, top + height), menuFlags, menu, title,
                                    labelWidth, false);
    const char* section = device->getNameText().getChars();
    PPort* stored = PMidiDevice::findStoredPort(section, deviceKey, portKey, !listInputs);
    if (studio && stored) control->setValue(studio->findPortIndex(stored, PMidiInput::dataClassName));
    control->setClient(this, tag);
    addSubview(control);
    return control;
}

void PMidiSetupView::update(CmObject* sender, FChangeMessage) {
    if (!sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<const UValue*>(sender);
    if (value->getTag() == inputTag || value->getTag() == outputTag) choose(value->getTag(), value->getValue());
}

void PMidiSetupView::choose(std::int32_t tag, int menuIndex) {
    PStudio* studio = PStudio::get();
    const bool input = tag == inputTag;
    PPort* port = studio && menuIndex > 0 ? studio->findPort(menuIndex, !input, PMidiInput::dataClassName) : nullptr;
    CmText& deviceName = input ? pendingInputDevice : pendingOutputDevice;
    CmText& portName = input ? pendingInputPort : pendingOutputPort;
    deviceName = deviceNameOf(port);
    portName = port ? port->getNameText() : CmText("");
    (input ? inputPending : outputPending) = true;
    changed(0);
}

int PMidiSetupView::handleMessage(FMessage* message) {
    if (!message->isNamed(applyMessage)) return 0;
    apply();
    return 1;
}

void PMidiSetupView::apply() {
    PStudio* studio = PStudio::get();
    if (!studio || !device) return;
    const char* section = device->getNameText().getChars();
    if (inputPending) {
        studio->writeObjectSetting(section, PMidiDevice::inputDeviceKey, new CmString(pendingInputDevice.getChars()));
        studio->writeObjectSetting(section, PMidiDevice::inputPortKey, new CmString(pendingInputPort.getChars()));
    }
    if (outputPending) {
        studio->writeObjectSetting(section, PMidiDevice::outputDeviceKey, new CmString(pendingOutputDevice.getChars()));
        studio->writeObjectSetting(section, PMidiDevice::outputPortKey, new CmString(pendingOutputPort.getChars()));
    }
    inputPending = false;
    outputPending = false;
    device->reactivate(0);
}
