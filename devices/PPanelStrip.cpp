#include "devices/PPanelStrip.h"

#include "collect/FClass.h"
#include "devices/PPanelMaker.h"
#include "devices/PStudio.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/windows/UDesktop.h"
#include "storage/UTranslator.h"

TARVEX_DEFINE_CLASS(PPanelStrip, UPanel, 0)

UTranslationRecord PPanelStrip::titleText { "Devices" };

namespace {

const char* translated(const char* text) {
    const UTranslator* translator = UTranslator::get();
    return translator ? translator->translate(text) : text;
}

}  // namespace

PPanelStrip::PPanelStrip()
    : UPanel(URect(initialLeft, initialTop, initialRight, initialBottom), 0, getTranslatedString(&titleText)) {
    addButtons();
    placeAtRightEdge();
}

void PPanelStrip::addButtons() {
    const PStudio* studio = PStudio::get();
    auto* column = new URowColumn(URect(0, 0, buttonWidth, buttonHeight), "", 0);
    column->setMarginsAndSpacing(0, 0, 0, 0);
    for (int i = 0; studio && i < studio->getPanelMakerCount(); ++i) {
        auto* button = new UTextButton(URect(0, 0, buttonWidth, buttonHeight), 0, nullptr,
                                       translated(studio->getPanelMaker(i)->getName().getChars()));
        button->setClient(this, firstButtonTag + i);
        column->addSubview(button);
        ++buttonCount;
    }
    addSubview(column);
    const URect size = column->getFrame();
    setSize(UPoint(size.getWidth(), size.getHeight()));
}

void PPanelStrip::placeAtRightEdge() {
    const URect screen = UDesktop::getScreenRect();
    UPoint size;
    getSize(size);
    setLocation(UPoint(screen.right - size.x, screen.top + screenTopOffset));
}

// The strip opens a panel; a panel open already comes to the front.
void PPanelStrip::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    PStudio* studio = PStudio::get();
    if (!value || message != UValue::valueChanged || value->getTag() < firstButtonTag || value->getValue() == 0 ||
        !studio)
        return UPanel::update(sender, message);
    PPanelMaker* maker = studio->getPanelMaker(value->getTag() - firstButtonTag);
    if (!maker) return;
    if (UWindow* open = maker->getPanel())
        open->select();
    else
        studio->openPanel(maker, true);
}
