#include "graphed/GContextMenu.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GApplication.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(GContextMenu, CmObject, 0)

GContextMenu::GContextMenu(const char* title, UWindow* owner) : menu(new UMenu(title)), owner(owner) {
}

GContextMenu::~GContextMenu() {
    if (menu) menu->release();
}

GApplication* GContextMenu::getEditorApplication() {
    UController* controller = UController::get();
    return controller ? dynamic_cast<GApplication*>(controller->getApplication()) : nullptr;
}

UMenuItem* GContextMenu::addItem(const char* text, std::int32_t tag, CmObject* target, UBitmap* icon,
                                 const UKeyCode* key) {
    if (!menu) return nullptr;
    UMenuItem* item = menu->appendItem(text, tag, target, icon);
    if (item && key) item->setKey(*key);
    return item;
}

int GContextMenu::getItemCount() const {
    return menu ? menu->getItemCount() : 0;
}

void GContextMenu::addMenu(UMenu* submenu) {
    if (!submenu) return;
    if (!menu) {
        submenu->release();
        return;
    }
    menu->appendSubMenu(submenu);
}

UMenuItem* GContextMenu::addCommandItem(const char* category, const char* name, const char* title, std::int32_t tag,
                                        UBitmap* icon, const UKeyCode* key) {
    GApplication* application = getEditorApplication();
    if (!menu || !application) return nullptr;
    return application->addCommandItem(menu, category, name, title, -1, tag, icon, key ? *key : UKeyCode());
}

UMenuItem* GContextMenu::addActionItem(GAction* action, const char* title, UBitmap* icon, const UKeyCode* key) {
    if (!menu || !action) return nullptr;
    UMenuItem* item = addItem(title, static_cast<std::int32_t>(actions.size()), this, icon, key);
    action->retain();
    actions.emplace_back(action);
    return item;
}

int GContextMenu::handleMessage(FMessage* message) {
    if (!message->isId(UController::menuChosenMessage)) return 0;
    const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
    if (tag < 0 || tag >= static_cast<std::int32_t>(actions.size()) || !owner) return 0;
    FMessage submit(GAction::submitMessage);
    submit.addObjectAttribute(GAction::actionAttribute, actions[static_cast<std::size_t>(tag)].get(), false);
    return owner->handleMessage(&submit);
}

bool GContextMenu::popup(UView* view) {
    UController* controller = UController::get();
    if (!menu || !controller) return false;
    const UPoint mouse = controller->getMousePosition();
    if (view && !askViews(view, mouse)) return false;
    if (menu->getItemCount() == 0) return false;
    menu->trackPopup(mouse, -1, nullptr, 0);
    return true;
}

// Each view that adds items is kept apart from the ones inside it by one
// separator; a separator nobody followed is taken away again.
bool GContextMenu::askViews(UView* view, const UPoint& screenMouse) {
    FMessage message(contextMenuMessage);
    message.addObjectAttribute(contextMenuAttribute, this, false);
    message.addObjectAttribute(baseViewAttribute, view, false);
    UWindow* window = view->getWindow();
    int remembered = getItemCount();
    int separatorIndex = -1;
    for (UView* current = view; current; current = current->getSuperview()) {
        if (getItemCount() != remembered) {
            addItem(separatorText, 0, nullptr);
            separatorIndex = getItemCount() - 1;
            remembered = getItemCount();
        }
        UPoint where(screenMouse);
        current->screenToLocal(where);
        message.removeAttribute(whereAttribute);
        message.addObjectAttribute(whereAttribute, new UPoint(where), true);
        const int answer = current->handleMessage(&message);
        if (answer == -1) return false;
        if (answer == 1 || current == window) break;
    }
    removeTrailingSeparator(separatorIndex);
    return true;
}

void GContextMenu::removeTrailingSeparator(int separatorIndex) {
    const int count = getItemCount();
    if (separatorIndex < 0 || separatorIndex != count - 1) return;
    menu->removeItem(menu->getItemAt(separatorIndex));
}
