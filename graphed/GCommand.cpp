#include "graphed/GCommand.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/TranslatedText.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "storage/UTranslator.h"

TARVEX_DEFINE_CLASS(GCommand, CmObject, 0)

namespace {

// Ids are never given twice in a run.
std::int32_t nextCommandId = 0;

bool modalWindowInFront() {
    const UDesktop* desktop = UDesktop::get();
    return desktop && desktop->getFrontModalWindow();
}

}  // namespace

GCommand::GCommand(const char* category, const char* name, const char* title)
    : category(category), name(name), title(title ? title : translated(name)), id(nextCommandId++) {
}

GCommand::GCommand(const char* category, const char* name, const UKeyCode& key) : GCommand(category, name, nullptr) {
    addKey(key);
}

int GCommand::handleMessage(FMessage* message) {
    if (message->isId(UController::menuChosenMessage)) {
        execute();
        return 1;
    }
    if (message->isId(UController::menuEnableMessage)) return canExecute() ? 1 : -1;
    return 0;
}

void GCommand::update(CmObject* sender, FChangeMessage) {
    if (sender && sender->isKindOf("UValue") && static_cast<UValue*>(sender)->getValue() != 0) execute();
}

void GCommand::execute() {
    if (modalWindowInFront()) return;
    FSharedHolder<GAction> action(new GAction(category.getChars(), name.getChars()));
    action->setTitle(title.isEmpty() ? name.getChars() : title.getChars());
    action->submit();
}

bool GCommand::canExecute() {
    FSharedHolder<GAction> action(new GAction(category.getChars(), name.getChars()));
    return action->canPerform();
}

void GCommand::addKey(const UKeyCode& key) {
    if (key.getCharacter() != 0 || key.getCode() != 0 || key.getModifiers() != 0) defaultKeys.push_back(key);
}

UKeyCode GCommand::getKeyAt(int index) const {
    return index >= 0 && index < getKeyCount() ? defaultKeys[static_cast<std::size_t>(index)] : UKeyCode();
}

bool GCommand::isNamed(const char* categoryName, const char* commandName) const {
    return category.compare(CmText(categoryName)) == 0 && name.compare(CmText(commandName)) == 0;
}
