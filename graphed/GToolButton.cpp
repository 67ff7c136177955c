#include "graphed/GToolButton.h"

#include "collect/FClass.h"
#include "graphed/GEditor.h"
#include "graphed/GToolGroup.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/menus/UMenu.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(GToolButton, UControl, 0)

namespace {

UBitmap* buttonFrame = nullptr;
UBitmap* optionFrame = nullptr;

void replaceShared(UBitmap*& slot, UBitmap* bitmap) {
    if (bitmap) bitmap->retain();
    if (slot) slot->release();
    slot = bitmap;
}

UValue* newSwitchValue() {
    auto* value = new UValue;
    value->setImmediateNotify(true);
    return value;
}

}  // namespace

void GToolButton::setButtonFrame(UBitmap* bitmap) {
    replaceShared(buttonFrame, bitmap);
}

void GToolButton::setOptionFrame(UBitmap* bitmap) {
    replaceShared(optionFrame, bitmap);
}

UBitmap* GToolButton::getButtonFrame() {
    return buttonFrame;
}

UBitmap* GToolButton::getOptionFrame() {
    return optionFrame;
}

int GToolButton::getCellWidth() {
    return buttonFrame ? buttonFrame->getWidth() : defaultCellWidth;
}

int GToolButton::getCellHeight() {
    return buttonFrame ? buttonFrame->getHeight() / frameStates : defaultCellHeight;
}

GToolButton::GToolButton(int index, GTool* tool)
    : UControl(URect(index * getCellWidth(), 0, (index + 1) * getCellWidth(), getCellHeight()), nullptr, nullptr),
      tool(tool),
      frameBitmap(buttonFrame) {
    UValue* value = newSwitchValue();
    setValueObject(value);
    value->release();
    showTitleAndTip();
}

GToolButton::~GToolButton() = default;

void GToolButton::showTitleAndTip() {
    const char* name = tool ? tool->getName() : nullptr;
    if (!name) return;
    setTitle(name);
    setTooltip(name);
}

GEditor* GToolButton::getEditor() const {
    return dynamic_cast<GEditor*>(getWindow());
}

void GToolButton::update(CmObject* sender, FChangeMessage message) {
    UControl::update(sender, message);
    if (sender != getValueObject() || message != UValue::valueChanged || !isOn()) return;
    if (auto* group = dynamic_cast<GToolGroup*>(getSuperview())) group->buttonTurnedOn(this);
    if (GEditor* editor = getEditor()) editor->setTool(tool.get());
}

bool GToolButton::pressSwitch() {
    UValue* value = getValueObject();
    if (!value || !value->isEnabled()) return false;
    if (!isOn()) value->userSetValue(1);
    return true;
}

bool GToolButton::mouseDown(const UPoint&) {
    return pressSwitch();
}

bool GToolButton::didAppear(UView* superview) {
    const bool answer = UControl::didAppear(superview);
    UWindow* window = getWindow();
    if (window && !getTooltip().isEmpty()) window->addTooltipTool(this, getTooltip().getChars());
    return answer;
}

void GToolButton::carryTool(GTool* newTool) {
    newTool->retain();
    tool.reset(newTool);
    UWindow* window = getWindow();
    if (window) window->removeTooltipTool(this);
    const char* name = newTool->getName();
    setTitle(name ? name : untitledToolText);
    setTooltip(name ? name : "");
    if (window && name) window->addTooltipTool(this, name);
    invalidate();
}

int GToolButton::popupBelow(const std::vector<const char*>& titles, int checked) {
    FSharedHolder<UMenu> menu(new UMenu);
    for (std::size_t i = 0; i < titles.size(); ++i) menu->appendItem(titles[i], static_cast<std::int32_t>(i), nullptr);
    UPoint corner(0, getHeight());
    localToScreen(corner);
    return menu->trackPopup(corner, checked, nullptr, 0);
}

bool GToolButton::drawSubviews(const URect&) {
    UDrawPort port(this);
    const URect cell(getWidth(), getHeight());
    const int state = isDisabled() ? disabledState : (isOn() ? onState : offState);
    if (frameBitmap) {
        const int top = state * cell.getHeight();
        port.drawBitmapInRect(frameBitmap, URect(0, top, cell.getWidth(), top + cell.getHeight()), cell,
                              bitmapTransferMode);
    } else {
        port.setBrushColorIndex(isOn() ? 0 : 1);
        port.fillRect(cell);
        port.setPenColorIndex(0);
        port.frameRect(cell);
    }
    if (UBitmap* icon = tool ? tool->getIcon() : nullptr) {
        URect place(icon->getWidth(), icon->getHeight());
        place.centerIn(cell);
        port.drawBitmapInRect(icon, URect(icon->getWidth(), icon->getHeight()), place, bitmapTransferMode);
    }
    return true;
}
