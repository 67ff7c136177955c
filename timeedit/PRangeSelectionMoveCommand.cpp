#include "timeedit/PRangeSelectionMoveCommand.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeView.h"

#include <utility>

TARVEX_DEFINE_CLASS(PRangeSelectionMoveCommand, MCommand, 0)

namespace {

PRangeSelection* firstRangeIn(UView* view) {
    if (auto* timeView = dynamic_cast<PTimeView*>(view))
        if (PRangeSelection* range = timeView->getRangeSelection()) return range;
    CmLinkedList* children = view->getSubviews();
    if (!children) return nullptr;
    auto walk = children->createIterator();
    while (!walk->isDone())
        if (PRangeSelection* range = firstRangeIn(static_cast<UView*>(walk->next()))) return range;
    return nullptr;
}

}  // namespace

PRangeSelectionMoveCommand::PRangeSelectionMoveCommand() = default;

PRangeSelectionMoveCommand::PRangeSelectionMoveCommand(CmObject* model, PRangeSelection* before, PRangeSelection* after)
    : model(model), toSet(after), other(before) {
}

PRangeSelectionMoveCommand::~PRangeSelectionMoveCommand() {
    if (toSet) toSet->release();
    if (other) other->release();
}

void PRangeSelectionMoveCommand::doIt() {
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop && model ? desktop->findWindow(editorClassName, model) : nullptr;
    PRangeSelection* range = window && toSet ? firstRangeIn(window) : nullptr;
    if (range) {
        PTimeView* view = range->getView();
        if (view) view->hideSelection(range);
        range->assign(*toSet);
        if (view) view->showSelection(range);
    }
    std::swap(toSet, other);
}
