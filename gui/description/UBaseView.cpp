#include "gui/description/UBaseView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "gui/description/UIViewElement.h"
#include "gui/description/UIWizard.h"
#include "gui/description/UIWizardClient.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UCustomWindow.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UPanel.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UBaseView, UView, 0)

namespace {

UIWizard* baseViewWizard = nullptr;
UTranslationRecord baseViewMenuTitle { "No Title" };

}  // namespace

UBaseView::UBaseView() = default;

UBaseView::UBaseView(const URect& frame, std::int32_t windowStyle, const char* title)
    : UView(frame, title), windowStyle(windowStyle) {
    setAutosizeFlags(0xF00);
}

UBaseView::~UBaseView() {
    if ((baseFlags & registeredFlag) != 0 && registrar != nullptr) registrar->unregisterBaseView(this);
}

UIWizard* UBaseView::getWizard() {
    return baseViewWizard;
}

void UBaseView::setWizard(UIWizard* wizard) {
    baseViewWizard = wizard;
}

void UBaseView::openInWindow(int kind, bool centre) {
    if (auto* window = dynamic_cast<UWindow*>(getSuperview())) {
        // The window goes; the view stays with whoever holds it.
        window->removeSubview(this);
        window->setOwner(nullptr);
        window->destroy();
        release();
    }
    baseFlags &= ~windowKindMask;
    UWindow* window = nullptr;
    const char* title = getTitle().getChars();
    switch (kind) {
    case documentWindow: window = new UDocWindow(getFrame(), static_cast<std::uint32_t>(windowStyle), title); break;
    case panelWindow: window = new UPanel(getFrame(), static_cast<std::uint32_t>(windowStyle), title); break;
    case customWindow: window = new UCustomWindow(getFrame(), 3, title); break;
    default: return;
    }
    window->setOwner(client);
    window->activateTooltip(true);
    URect placed = getFrame();
    placed.moveTo({ 0, 0 });
    setFrame(placed, false);
    // The window holds the view from now on, beside whoever holds it already.
    retain();
    window->addSubview(this);
    if (centre) window->center();
    if (currentTemplate != nullptr && currentTemplate->getWindowShape() != nullptr)
        window->setRegion(currentTemplate->getWindowShape());
    window->show();
    baseFlags |= static_cast<std::uint32_t>(kind);
}

int UBaseView::getCurrentIndex() const {
    if (alternatives == nullptr || currentTemplate == nullptr) return -1;
    const auto found = std::find(alternatives->begin(), alternatives->end(), currentTemplate);
    return found == alternatives->end() ? -1 : static_cast<int>(found - alternatives->begin());
}

void UBaseView::showTemplateMenu(const UPoint& screenPoint) {
    if (alternatives == nullptr) return;
    auto* menu = new UMenu(getTranslatedString(&baseViewMenuTitle));
    const int current = getCurrentIndex();
    for (std::size_t i = 0; i < alternatives->size(); ++i) {
        UMenuItem* item =
            menu->appendItem((*alternatives)[i]->getName().getChars(), static_cast<std::int32_t>(i), nullptr);
        if (item == nullptr) continue;
        const bool isCurrent = static_cast<int>(i) == current;
        item->setChecked(isCurrent);
        item->setEnabled(!isCurrent);
    }
    const int chosen = menu->trackPopup(screenPoint, current, nullptr, 0);
    menu->release();
    if (chosen >= 0 && chosen < static_cast<int>(alternatives->size())) selectTemplate(chosen);
}

void UBaseView::selectNextTemplate() {
    if (currentTemplate == nullptr || alternatives == nullptr) return;
    const int current = getCurrentIndex();
    const int next = current < 0 || current + 1 >= static_cast<int>(alternatives->size()) ? 0 : current + 1;
    selectTemplate(next);
}

void UBaseView::selectTemplate(int index) {
    if (baseViewWizard == nullptr) return;
    FMessenger* messenger = FMessenger::getGlobal();
    if (messenger == nullptr) return;
    auto* message = new FMessage(UIWizard::selectTemplateMessage);
    message->addObjectAttribute(UIWizard::baseViewAttribute, this, false);
    message->addIntAttribute(UIWizard::selectionAttribute, index);
    messenger->post(baseViewWizard, message);
}
