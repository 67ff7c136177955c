#include "graphed/GToolButton.h"

#include "collect/FClass.h"
#include "graphed/GEditor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/menus/UMenu.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(GToolButton, UIconSwitch, 0)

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

GToolButton::GToolButton(int index, GTool* tool) : GToolButton(index, tool, buttonFrame) {
}

GToolButton::GToolButton(int index, GTool* tool, UBitmap* frameBitmap)
    : UIconSwitch(URect(index * getCellWidth(), 0, (index + 1) * getCellWidth(), getCellHeight()), frameBitmap,
                  tool ? tool->getIcon() : nullptr, buttonStyle, newSwitchValue()),
      tool(tool) {
    // The switch holds the value made for it.
    getValueObject()->release();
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
    UIconSwitch::update(sender, message);
    if (sender != getValueObject() || message != UValue::valueChanged || !isOn()) return;
    if (GEditor* editor = getEditor()) editor->setTool(tool.get());
}

bool GToolButton::pressSwitch(const UPoint& point) {
    UValue* value = getValueObject();
    if (!value || !value->isEnabled()) return false;
    return UIconSwitch::mouseDown(point);
}

bool GToolButton::didAppear(UView* superview) {
    const bool answer = UIconSwitch::didAppear(superview);
    UWindow* window = getWindow();
    if (window && !getTooltip().isEmpty()) window->addTooltipTool(this, getTooltip().getChars());
    return answer;
}

void GToolButton::carryTool(GTool* newTool) {
    newTool->retain();
    tool.reset(newTool);
    setIcon(newTool->getIcon());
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

bool GToolButton::drawSubviews(const URect& updateRect) {
    if (!getBitmap()) drawPlainCell();
    return UIconSwitch::drawSubviews(updateRect);
}

void GToolButton::drawPlainCell() {
    UDrawPort port(this);
    const URect cell(getWidth(), getHeight());
    port.setBrushColorIndex(isOn() ? plainOnColor : plainOffColor);
    port.fillRect(cell);
    port.setPenColorIndex(plainOnColor);
    port.frameRect(cell);
}
