#include "program/PComponentRegistry.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/menus/UMenu.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PComponentRegistry, GModel, 0)

UTranslationRecord PComponentRegistry::menuTitle { "No Title" };

namespace {

PComponentRegistry* current { nullptr };
// Made at load, before any start-up hook registers.
PComponentRegistry programRegistry;

const CmText& emptyText() {
    static const CmText empty;
    return empty;
}

const char* classNameOf(const CmObject* object) {
    return object->getClass()->getName();
}

}  // namespace

PComponentRegistry::PComponentRegistry() : previous(current) {
    current = this;
}

PComponentRegistry::~PComponentRegistry() {
    if (current == this) current = previous;
}

PComponentRegistry* PComponentRegistry::get() {
    return current;
}

bool PComponentRegistry::registerComponent(int category, const char* name, std::int32_t maxInstances,
                                           PComponentClass::Factory factory) {
    if (!isValidCategory(category) || !name) return false;
    categories[category].emplace_back(new PComponentClass(name, maxInstances, factory));
    return true;
}

const PComponentClass* PComponentRegistry::entryAt(int category, int index) const {
    if (!isValidCategory(category) || index < 0) return nullptr;
    const ComponentList& list = categories[category];
    return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

int PComponentRegistry::getCount(int category) const {
    return isValidCategory(category) ? static_cast<int>(categories[category].size()) : 0;
}

bool PComponentRegistry::contains(int category, const char* name) const {
    for (int i = 0; i < getCount(category); ++i)
        if (getName(category, i) == name) return true;
    return false;
}

const CmText& PComponentRegistry::getName(int category, int index) const {
    const PComponentClass* entry = entryAt(category, index);
    return entry ? entry->getName() : emptyText();
}

std::int32_t PComponentRegistry::getMaxInstances(int category, int index) const {
    const PComponentClass* entry = entryAt(category, index);
    return entry ? entry->getMaxInstances() : 1;
}

CmObject* PComponentRegistry::createByName(CmObject* argument, int category, const char* name) const {
    if (!isValidCategory(category) || !name) return nullptr;
    for (const auto& entry : categories[category]) {
        if (std::strcmp(entry->getName().getChars(), name) == 0) return entry->create(argument);
    }
    return nullptr;
}

CmObject* PComponentRegistry::createByIndex(CmObject* argument, int category, int index) const {
    const PComponentClass* entry = entryAt(category, index);
    return entry ? entry->create(argument) : nullptr;
}

UMenu* PComponentRegistry::buildMenu(int category, CmObject* target) const {
    auto* menu = new UMenu(getTranslatedString(&menuTitle));
    for (int i = 0; i < getCount(category); ++i) menu->appendItem(getName(category, i).getChars(), i, target);
    return menu;
}

void PComponentRegistry::registerView(const char* modelClass, std::int32_t kind, const char* viewName,
                                      PViewClass::Factory factory) {
    views.emplace_back(new PViewClass(modelClass ? modelClass : "", kind, viewName ? viewName : "", factory));
}

// Two walks with one counter: the exact class first, then every class the
// object is a kind of, so a factory answering null lets the base-class views try.
CmObject* PComponentRegistry::createView(CmObject* model, CmObject* argument, std::int32_t kind, int index) const {
    if (!model) return nullptr;
    int counter = 0;
    const char* className = classNameOf(model);
    for (const auto& view : views) {
        if (view->getKind() != kind || std::strcmp(view->getModelClass().getChars(), className) != 0) continue;
        if (counter == index) {
            if (CmObject* made = view->create(model, argument)) return made;
            break;
        }
        ++counter;
    }
    for (const auto& view : views) {
        if (view->getKind() != kind || !model->isKindOf(view->getModelClass().getChars())) continue;
        if (counter == index) return view->create(model, argument);
        ++counter;
    }
    return nullptr;
}

int PComponentRegistry::countViews(const CmObject* model, std::int32_t kind) const {
    if (!model) return 0;
    int count = 0;
    for (const auto& view : views)
        if (view->getKind() == kind && model->isKindOf(view->getModelClass().getChars())) ++count;
    return count;
}

const CmText* PComponentRegistry::getViewName(const CmObject* model, std::int32_t kind, int index) const {
    if (!model) return nullptr;
    int counter = 0;
    for (const auto& view : views) {
        if (view->getKind() != kind || !model->isKindOf(view->getModelClass().getChars())) continue;
        if (counter++ == index) return &view->getViewName();
    }
    return nullptr;
}
