#include "graphed/GEditor.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "graphed/GActionAttribute.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GApplication.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GTool.h"
#include "graphed/GToolGroup.h"
#include "graphed/GViewer.h"
#include "graphed/TranslatedText.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/views/UFrame.h"
#include "storage/UTranslator.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(GEditor, UDocWindow, 0)

namespace {

// Answers of the views to a message.
constexpr int viewsAccept { 2 };

GAction* actionOf(FMessage* message) {
    return dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
}

std::string titled(const CmText& title, const CmText& text) {
    return std::string(title.getChars() ? title.getChars() : "") + " - " + (text.getChars() ? text.getChars() : "");
}

bool holdsText(const UMenu* menu, const std::string& text) {
    for (int i = 0; i < menu->getItemCount(); ++i)
        if (text == menu->getItemAt(i)->getText().getChars()) return true;
    return false;
}

// A title the destination does not hold yet: as it is, else with the title of the menu it
// came from before it ("Edit - Zoom" beside the Zoom tool), else numbered.
std::string distinctTitle(const UMenu* destination, const std::string& title, const char* parentTitle) {
    if (!holdsText(destination, title)) return title;
    const std::string qualified = parentTitle && *parentTitle ? std::string(parentTitle) + " - " + title : title;
    std::string candidate = qualified;
    for (int number = 2; holdsText(destination, candidate); ++number)
        candidate = qualified + " " + std::to_string(number);
    return candidate;
}

}  // namespace

GEditor::GEditor(const URect& frame, std::uint32_t style) : UDocWindow(frame, style, nullptr) {
}

GEditor::~GEditor() {
    views.clear();
}

// ---- Views, tools and the tool bar ---------------------------------------------------------

void GEditor::addView(GViewer* view) {
    if (!view) return;
    if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
    view->setEditor(this);
}

void GEditor::removeView(GViewer* view) {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

GViewer* GEditor::getViewAt(int index) const {
    return index >= 0 && index < getViewCount() ? views[static_cast<std::size_t>(index)] : nullptr;
}

GActionProcessorBase* GEditor::getActionProcessor() const {
    return GActionProcessor::getApplicationProcessor();
}

void GEditor::setTool(GTool* tool) {
    for (GViewer* view : std::vector<GViewer*>(views)) {
        if (!(view->getViewerFlags() & GViewer::followsTool)) continue;
        if (!tool) {
            view->setTool(nullptr);
            continue;
        }
        FSharedHolder<GTool> copy(static_cast<GTool*>(tool->clone()));
        view->setTool(copy.get());
    }
}

bool GEditor::setToolBar(UView* view) {
    const bool hadToolBar = toolBar != nullptr;
    if (toolBar) removeSubview(toolBar);
    toolBar = view;
    if (!view) return true;
    const int inset = getScheme() ? getScheme()->getMetric(insetMetric) : 8;
    const int width = getClientRect().getWidth();
    view->setFrame(URect(inset, inset, width - inset, inset + toolBarHeight), true);
    view->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
    addSubview(view);
    if (!hadToolBar) {
        const int top = inset + toolBarHeight + ruleGap;
        auto* rule = new UFrame(URect(inset, top, width - inset, top + ruleHeight), ruleStyle, nullptr);
        rule->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
        addSubview(rule);
    }
    return true;
}

GToolGroup* GEditor::findToolGroup() const {
    if (!toolBar) return nullptr;
    for (UView* view = toolBar->getFirstSubview(); view; view = toolBar->getNextSubview(view)) {
        if (view->isKindOf("GToolGroup")) return static_cast<GToolGroup*>(view);
    }
    return nullptr;
}

// ---- Window behaviour ----------------------------------------------------------------------

void GEditor::activate() {
    UDocWindow::activate();
    UController* controller = UController::get();
    if (controller && controller->isNoMdi()) return;
    if (GActionProcessorBase* processor = getActionProcessor()) GActionProcessorBase::postUpdateMenus(processor);
}

bool GEditor::setMenuBar(UMenuBar* menuBar) {
    const bool attached = UDocWindow::setMenuBar(menuBar);
    GActionProcessorBase* processor = getActionProcessor();
    if (attached && menuBar && processor) GActionProcessorBase::postUpdateMenus(processor);
    return attached;
}

bool GEditor::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller || controller->getClickButton() != UController::rightButton) return UDocWindow::mouseDown(point);
    const bool wasTracking = controller->setMouseTracking(true);
    bool shown = false;
    if (!wasTracking) {
        if (!isActive()) select();
        GContextMenu menu(GContextMenu::editorTitle, this);
        shown = menu.popup(findSubviewAt(point, true));
    }
    controller->setMouseTracking(wasTracking);
    return shown ? true : UDocWindow::mouseDown(point);
}

bool GEditor::keyDown(const UKeyCode& key) {
    const int code = key.getCode();
    const bool arrow = code >= UKeyCode::codeLeft && code <= UKeyCode::codeDown;
    const int modifiers = key.getModifiers();
    if (arrow && !(modifiers & (UController::altBit | UController::controlBit))) {
        FMessage message(navigationMessage);
        message.addIntAttribute(directionAttribute, code);
        message.addIntAttribute(modifiersAttribute, modifiers);
        if (handleMessage(&message) >= 1) return true;
    }
    return UDocWindow::keyDown(key);
}

// ---- Message routing -----------------------------------------------------------------------

int GEditor::handleMessage(FMessage* message) {
    if (message->isId(UContextMenu::contextMenuMessage)) {
        auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
        if (menu) addOwnContextItems(menu);
        return UDocWindow::handleMessage(message);
    }
    if (message->isNamed(wheelMessage)) return UDocWindow::handleMessage(message);
    GAction* action = actionOf(message);
    const bool isAction = message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage);
    if (isAction && action && action->getCategory() == "Edit") {
        const int answer = answerEditAction(message, action);
        if (answer != 0 || action->getName() == "History") return answer;
    }
    if (message->isNamed(beginManipulationMessage) || message->isNamed(endManipulationMessage)) {
        setManipulating(message->isNamed(beginManipulationMessage));
        return 1;
    }
    const int answer = askViews(message);
    if (answer == viewsAccept) {
        GActionProcessorBase* processor = getActionProcessor();
        if (action && processor) processor->perform(action);
        return 1;
    }
    return answer != 0 ? answer : UDocWindow::handleMessage(message);
}

// Undo and Redo are never offered to a context menu (-1), History only with something to show.
int GEditor::answerEditAction(FMessage* message, GAction* action) {
    const bool query = message->isId(GAction::canPerformMessage);
    GActionProcessorBase* processor = getActionProcessor();
    const CmText& name = action->getName();
    if (name == "Undo" || name == "Redo") {
        if (query) return -1;
        if (processor && name == "Undo")
            processor->undo();
        else if (processor)
            processor->redo();
        return 1;
    }
    if (name != "History") return 0;
    auto* history = dynamic_cast<GActionProcessor*>(processor);
    if (!history) return 0;
    if (!query) {
        history->showHistory();
        return 1;
    }
    return history->getUndoCount() > 0 || history->getRedoCount() > 0 ? 1 : 0;
}

// The focused views first; once a view accepts the action (2) the others
// still hear of it, but their answers no longer count.
int GEditor::askViews(FMessage* message) {
    if (views.empty()) return 0;
    const std::vector<GViewer*> current(views);
    int answer = 0;
    for (GViewer* view : current) {
        if (!view->hasFocus()) continue;
        answer = view->handleMessage(message);
        if (answer == 1 || answer == -1) return answer;
    }
    bool accepted = answer == viewsAccept;
    for (GViewer* view : current) {
        if (view->hasFocus()) continue;
        const int viewAnswer = view->handleMessage(message);
        if (accepted) continue;
        answer = viewAnswer;
        if (answer == 1 || answer == -1) return answer;
        accepted = answer == viewsAccept;
    }
    return answer;
}

// ---- The editor's own context-menu items ---------------------------------------------------

int GEditor::queryCommand(GAction* probe, const char* category, const char* name) {
    probe->setCategory(category);
    probe->setName(name);
    FMessage query(GAction::canPerformMessage);
    query.addObjectAttribute(GAction::actionAttribute, probe, false);
    return handleMessage(&query);
}

void GEditor::addOwnContextItems(GContextMenu* menu) {
    // A separator the climb through the views put last already parts the editor's items.
    const int count = menu->getItemCount();
    UMenuItem* last = count > 0 ? menu->getMenu()->getItemAt(count - 1) : nullptr;
    bool separatorPending = last && !last->isSeparator();
    UController* controller = UController::get();
    UMenuBar* bar = getMenuBar() ? getMenuBar() : (controller ? controller->getMenuBar() : nullptr);
    if (!bar) {
        scanCommandTable(menu, separatorPending);
        return;
    }
    for (int i = 0; i < bar->getMenuCount(); ++i) scanMenu(menu, bar->getMenuAt(i), nullptr, separatorPending);
}

void GEditor::scanMenu(GContextMenu* menu, UMenu* scanned, UMenu* targetSubmenu, bool& separatorPending,
                       const char* parentTitle, bool keepsContinuation) {
    FSharedHolder<GAction> probe(new GAction);
    std::vector<UMenuItem*> kept;
    std::vector<UMenu*> submenus;
    for (int i = 0; i < scanned->getItemCount(); ++i) {
        UMenuItem* item = scanned->getItemAt(i);
        if (UMenu* submenu = item->getSubMenu()) {
            submenus.push_back(submenu);
            continue;
        }
        auto* command = dynamic_cast<GCommand*>(item->getTarget());
        if (!command || command->getCategory() == fileCategory) continue;
        const CmText category(command->getCategory());
        const CmText name(command->getName());
        if (queryCommand(probe.get(), category.getChars(), name.getChars()) > 0) kept.push_back(item);
    }
    // A single command item outside a submenu needs the editor application.
    const bool adds = kept.size() > 1 || (kept.size() == 1 && (targetSubmenu || GContextMenu::getEditorApplication()));
    if (separatorPending && adds) {
        menu->addItem(UContextMenu::separatorText, 0, nullptr);
        separatorPending = false;
    }
    const auto destinationOf = [&](UMenu* target) { return target ? target : menu->getMenu(); };
    const std::string title = scanned->getTitle().getChars() ? scanned->getTitle().getChars() : "";
    UMenu* own = nullptr;
    if (kept.size() == 1) {
        UMenuItem* item = kept.front();
        auto* command = static_cast<GCommand*>(item->getTarget());
        const std::string text =
            distinctTitle(destinationOf(targetSubmenu), titled(scanned->getTitle(), item->getText()), parentTitle);
        if (targetSubmenu)
            targetSubmenu->appendItem(text.c_str(), item->getTag(), command);
        else {
            menu->addCommandItem(command->getCategory().getChars(), command->getName().getChars(), text.c_str(), -1);
        }
    } else if (kept.size() > 1) {
        own = new UMenu(distinctTitle(destinationOf(targetSubmenu), title, parentTitle).c_str());
        for (UMenuItem* item : kept) own->appendItem(item->getText().getChars(), item->getTag(), item->getTarget());
        if (targetSubmenu)
            targetSubmenu->appendSubMenu(own);
        else
            menu->addMenu(own);
    }
    // Flattened side by side, a crowded menu and its continuation would read alike: the
    // continuation stays inside the submenu the menu became.
    UMenu* into = keepsContinuation && own ? own : targetSubmenu;
    for (UMenu* submenu : submenus) {
        int nested = 0;
        for (int i = 0; i < submenu->getItemCount(); ++i) nested += submenu->getItemAt(i)->getSubMenu() ? 1 : 0;
        if (nested < 2) {
            scanMenu(menu, submenu, into, separatorPending, title.c_str(), true);
            continue;
        }
        const std::string collectedTitle = submenu->getTitle().getChars() ? submenu->getTitle().getChars() : "";
        auto* collected = new UMenu(distinctTitle(destinationOf(into), collectedTitle, title.c_str()).c_str());
        scanMenu(menu, submenu, collected, separatorPending, title.c_str(), false);
        if (collected->getItemCount() == 0)
            collected->release();
        else if (into)
            into->appendSubMenu(collected);
        else
            menu->addMenu(collected);
    }
}

void GEditor::scanCommandTable(GContextMenu* menu, bool& separatorPending) {
    GCommandManager* table = GCommandManager::getGlobal();
    GApplication* application = GContextMenu::getEditorApplication();
    if (!table || !application) return;
    FSharedHolder<GAction> probe(new GAction);
    for (int c = 0; c < table->getCategoryCount(); ++c) {
        GCommandCategory* category = table->getCategoryAt(c);
        if (category->getName() == fileCategory) continue;
        std::vector<GCommand*> offered;
        for (int i = 0; i < category->getCommandCount(); ++i) {
            GCommand* command = category->getCommandAt(i);
            const CmText name(command->getName());
            if (queryCommand(probe.get(), category->getName().getChars(), name.getChars()) > 0) {
                offered.push_back(command);
            }
        }
        if (offered.empty()) continue;
        if (separatorPending) {
            menu->addItem(UContextMenu::separatorText, 0, nullptr);
            separatorPending = false;
        }
        if (offered.size() == 1) {
            const std::string text = titled(category->getName(), offered.front()->getTitle());
            menu->addCommandItem(category->getName().getChars(), offered.front()->getName().getChars(), text.c_str(),
                                 -1);
            continue;
        }
        auto* submenu = new UMenu(translated(category->getName().getChars()));
        for (GCommand* command : offered) {
            application->addCommandItem(submenu, category->getName().getChars(), command->getName().getChars(), nullptr,
                                        -1, 0);
        }
        menu->addMenu(submenu);
    }
}
