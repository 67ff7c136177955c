#include "timeedit/MWindowFactory.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MEventPath.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "program/PComponentRegistry.h"
#include "timeedit/MTimeEditor.h"

#include <cstring>
#include <vector>

TARVEX_DEFINE_CLASS(MWindowFactory, UWindowFactory, 0)

namespace {

MTimeEditor* asEditor(UWindow* window) {
    return window && window->isKindOf("MTimeEditor") ? static_cast<MTimeEditor*>(window) : nullptr;
}

MRoot* asRoot(CmObject* owner) {
    return owner && owner->isKindOf("MRoot") ? static_cast<MRoot*>(owner) : nullptr;
}

// The event that holds the event in its node: the root for its own list.
MEvent* containerOf(MRoot* root, MEvent* event) {
    MListNode* list = event ? event->getParent() : nullptr;
    if (!list) return nullptr;
    if (list == root->getNode()) return root;
    return list->getFirstReferrer();
}

}  // namespace

MWindowFactory::MWindowFactory(const char* windowClass, const char* modelClass)
    : windowClass(windowClass), modelClass(modelClass) {
}

bool MWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowClass.getChars());
    return true;
}

bool MWindowFactory::matchesName(const char* key) {
    return key && std::strcmp(key, windowClass.getChars()) == 0;
}

bool MWindowFactory::handlesWindow(UWindow* window) {
    return window && window->isClass(windowClass.getChars());
}

bool MWindowFactory::isInScope(UWindow* window, CmObject* owner) {
    MTimeEditor* editor = asEditor(window);
    MRoot* root = asRoot(owner);
    return editor && root && editor->getModelRoot() == root;
}

bool MWindowFactory::saveWindow(UWindow* window, FStream* state, CmObject* owner) {
    if (!owner) return window->storeGeometry(state);
    MTimeEditor* editor = asEditor(window);
    MRoot* root = asRoot(owner);
    MEditContext* model = editor ? editor->getModel() : nullptr;
    if (!root || !model || !model->getParent() || editor->getModelRoot() != root || !model->getEvent()) return false;
    MEvent* parentEvent = model->getParent()->getEvent();
    const std::uint32_t parentIndex = parentEvent && !parentEvent->isTrack() ? root->getEventId(parentEvent) : 0;
    state->writeInt16(storedVersion);
    state->writeInt32(static_cast<std::int32_t>(root->getEventId(model->getEvent())));
    state->writeInt32(static_cast<std::int32_t>(parentIndex));
    return window->storeGeometry(state);
}

UWindow* MWindowFactory::restoreWindow(FStream* state, CmObject* owner) {
    UWindow* window = nullptr;
    if (owner) {
        MRoot* root = asRoot(owner);
        MEvent* event = nullptr;
        MEvent* parent = nullptr;
        if (!root || !readEvents(state, root, event, parent)) return nullptr;
        UDesktop* desktop = UDesktop::get();
        window = desktop ? desktop->findWindow(windowClass.getChars(), event) : nullptr;
        if (window) {
            window->restoreGeometry(state);
            return window;
        }
        window = openBelowParent(root, event, parent);
    } else {
        window = findOrOpenGlobal();
    }
    if (!window) return nullptr;
    window->restoreGeometry(state);
    // The stored geometry holds: showing does not apply the remembered one.
    window->setShownOnce();
    window->show();
    return window;
}

bool MWindowFactory::readEvents(FStream* state, MRoot* root, MEvent*& event, MEvent*& parent) {
    std::int16_t version = 0;
    if (!state->readInt16(version) || version < oldestVersion) return false;
    if (version == oldestVersion) {
        MEventPath path;
        FStreamArchive archive(state, false);
        if (!path.readFrom(&archive)) return false;
        event = path.resolve(root);
        path.pop();
        parent = path.getCount() > 0 ? path.resolve(root) : root;
        return event && parent;
    }
    std::int32_t eventIndex = 0;
    std::int32_t parentIndex = 0;
    if (!state->readInt32(eventIndex) || !state->readInt32(parentIndex)) return false;
    event = root->findEventById(static_cast<std::uint32_t>(eventIndex), true);
    if (!event || (modelClass.getLength() > 0 && !event->isKindOf(modelClass.getChars()))) return false;
    parent = containerOf(root, event);
    if (parentIndex != 0) {
        MEvent* stored = root->findEventById(static_cast<std::uint32_t>(parentIndex), true);
        if (stored && stored == parent) parent = stored;
    }
    return parent != nullptr;
}

UWindow* MWindowFactory::openBelowParent(MRoot* root, MEvent* event, MEvent* parent) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    MTimeEditor* parentEditor = nullptr;
    MEditContext* parentContext = nullptr;
    if (parent->isTrack()) {
        parentEditor = asEditor(desktop->findWindow("MTimeEditor", root));
        std::vector<MEditContext*> contexts;
        if (MEditContext::findEditContextsOf(parent, contexts) && !contexts.empty()) parentContext = contexts.front();
    } else {
        parentEditor = asEditor(desktop->findWindow("MTimeEditor", parent));
        parentContext = parentEditor ? parentEditor->getModel() : nullptr;
    }
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!parentEditor || !parentContext || !registry) return nullptr;
    FSharedHolder<MEditContext> context(new MEditContext(parentContext, event));
    CmObject* made = registry->createView(event, context.get(), editorViewKind, 0);
    auto* window = made && made->isKindOf("UWindow") ? static_cast<UWindow*>(made) : nullptr;
    if (!window) return nullptr;
    parentEditor->addOwnedWindow(window);
    return window;
}

UWindow* MWindowFactory::findOrOpenGlobal() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(windowClass.getChars(), nullptr)) return open;
    if (modelClass.getLength() == 0) return nullptr;
    UWindow* project = desktop->findWindow(projectWindowClass, nullptr);
    if (!project) return nullptr;
    FSharedHolder<GAction> action(new GAction("Edit", "Open"));
    FSharedHolder<CmString> className(new CmString(modelClass.getChars()));
    action->addObjectAttribute("Class", className.get(), true);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    project->handleMessage(&message);
    return desktop->findWindow(windowClass.getChars(), nullptr);
}
