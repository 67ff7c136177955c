#include "mixerwindows/JQInputRow.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQInputWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <string>

TARVEX_DEFINE_CLASS(JQInputRow, UImage, 0)

namespace {

using B = JQMixerBitmaps;

URect JQInputRowAt(int left, int top, int width, int height) {
    return URect(left, top, left + width, top + height);
}

int JQInputRowScrollBar() {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(JQInputWindow::scrollBarMetric) : 0;
}

UFont JQInputRowFont() {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(JQInputRow::textFont);
    font.setColor(UColor(JQInputRow::textColor));
    return font;
}

std::string JQInputRowPortName(const AHostBusses* busses, int port) {
    std::string name;
    if (busses != nullptr) busses->getDriverInputName(port, name, true);
    return name;
}

// The channels' input menus show the pairs in use and their labels.
void JQInputRowTellInputMenus() {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (mixer == nullptr) return;
    for (int i = 0; i < mixer->getNumChannels(); ++i)
        if (UValue* input = mixer->channelAt(i)->getParameter(ZSPChannel::inputId))
            input->changed(UValue::valueChanged);
}

}  // namespace

JQInputRow::JQInputRow(const URect& frame, int firstPort)
    : UImage(frame, B::get(JQInputWindow::rowBitmap)), port(firstPort), switchValue(new UValue) {
    addBitmap(B::get(JQInputWindow::switchBitmap));
    AHostBusses* busses = AHostBusses::global();
    switchValue->setValue(busses != nullptr && busses->isInputActive(port) ? 1 : 0);
    addSubview(new USwitch(JQInputRowAt(198, 12, 27, 27), switchValue.get(), B::get(JQInputWindow::switchBitmap),
                           switchStyle));
    switchValue->setClient(this, switchTag);
    const UFont font = JQInputRowFont();
    const UBrush background(editBackground);
    for (const auto& [input, place] :
         { std::pair { port, JQInputRowAt(6, 2, 196, 18) }, std::pair { port + 1, JQInputRowAt(6, 22, 190, 16) } }) {
        auto* name = new ULabel(place, JQInputRowPortName(busses, input).c_str(), ULabel::alignLeft, ULabel::fitWidth);
        name->setFont(font);
        addSubview(name);
    }
    const int editWidth = 190 - JQInputRowScrollBar();
    for (int second = 0; second < 2; ++second) {
        const std::string label = busses != nullptr ? busses->getInputName(port + second) : std::string();
        auto* edit = new UTextEdit(JQInputRowAt(240, second != 0 ? 22 : 2, editWidth, 16), 0, label.c_str(), "");
        edit->setFont(font);
        edit->setBackground(background);
        edit->setDisplayOption(1);
        if (UValue* text = edit->getValueObject()) text->setClient(this, second != 0 ? secondLabelTag : firstLabelTag);
        addSubview(edit);
        (second != 0 ? secondLabel : firstLabel) = edit;
    }
}

JQInputRow::~JQInputRow() {
    if (switchValue) switchValue->setClient(nullptr, 0);
    for (UTextEdit* edit : { firstLabel, secondLabel })
        if (UValue* text = edit != nullptr ? edit->getValueObject() : nullptr) text->setClient(nullptr, 0);
}

void JQInputRow::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || value->getClient() != this || message != UValue::valueChanged) {
        UImage::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case switchTag: switchPair(value->getValue() != 0); break;
    case firstLabelTag: takeLabel(port, *firstLabel); break;
    case secondLabelTag: takeLabel(port + 1, *secondLabel); break;
    default: break;
    }
    JQInputRowTellInputMenus();
}

// Switching a pair off that channels use asks first; either way may be refused with a message.
void JQInputRow::switchPair(bool on) {
    AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr) return;
    if (on)
        busses->activateInputPair(port);
    else
        busses->deactivateInputPair(port, false);
    busses->applyPorts(false);
    switchValue->setValue(busses->isInputActive(port) ? 1 : 0);
    if (ZSPMixerDevice* mixer = ZSPMixerDevice::global()) mixer->refreshChannelBusses();
}

// An empty label is refused: the old one stays.
void JQInputRow::takeLabel(int input, UTextEdit& edit) {
    AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr) return;
    CmText text;
    if (UValue* typed = edit.getValueObject()) typed->toString(text);
    if (text.getChars() == nullptr || text.getChars()[0] == '\0') {
        edit.setText(busses->getInputName(input).c_str());
        return;
    }
    busses->setInputName(input, text.getChars());
}
