// PApplication: the program's commands about windows, which the surfaces' keys send:
// closing the front document window and bringing the next one to the front.

#include "application/PApplication.h"

#include "collect/CmText.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"

#include <vector>

namespace {

std::vector<UWindow*> shownDocumentWindows(const UDesktop& desktop) {
    std::vector<UWindow*> shown;
    if (const UWindowPlane* plane = desktop.getDocumentPlane())
        for (UWindow* window : plane->getWindows())
            if (window->isVisible()) shown.push_back(window);
    return shown;
}

}  // namespace

// Both work on the document windows, as File > Close does: the panels (transport,
// mixer panels) float above them and stay. Close asks the window as its close box does
// (a project asks to save it); Cycle brings the backmost document window to the front,
// so that pressing it again visits each in turn.
int PApplication::handleWindowsAction(const CmText& name, bool perform) {
    UDesktop* desktop = UDesktop::get();
    if (name == closeWindowCommand) {
        UWindow* window = desktop ? desktop->getFrontDocumentWindow() : nullptr;
        if (!window) return -1;
        if (perform) window->close();
        return 1;
    }
    if (name == cycleWindowsCommand) {
        const std::vector<UWindow*> shown = desktop ? shownDocumentWindows(*desktop) : std::vector<UWindow*>();
        if (shown.size() < 2) return -1;
        if (perform) shown.back()->select();
        return 1;
    }
    return 0;
}
