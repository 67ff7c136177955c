// PApplication: the program's commands about windows and mail, which the surfaces'
// keys and the menus send: closing the front document window, bringing the next document
// window to the front, the studio's playground window and a mail to the support.

#include "application/PApplication.h"

#include "collect/CmText.h"
#include "devices/PStudio.h"
#include "graphed/GHTMLBrowser.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <string>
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

// The address and the texts go to the mail program as one argument, percent-encoded.
int PApplication::mailToSupport(bool perform) {
    GHTMLBrowser* browser = GHTMLBrowser::getGlobal();
    if (!browser) return -1;
    if (!perform) return 1;
    std::string address = supportAddress;
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (FDefaults* section = pool->getSection(supportSection, 0)) {
            section->initString(supportAddressKey, supportAddress);
            if (const char* stored = section->getString(supportAddressKey); stored && *stored) address = stored;
        }
    CmText subject(aboutSubjectPrefix);
    subject.append(aboutVersionText().getChars());
    return browser->sendMail(address.c_str(), subject.getChars(), nullptr) ? 1 : -1;
}

int PApplication::openPlayground(bool perform) {
    PStudio* studio = PStudio::get();
    if (!studio) return -1;
    if (!perform) return 1;
    CmObject* made = studio->openWindow(playgroundWindowKind);
    if (auto* window = dynamic_cast<UWindow*>(made)) window->show();
    if (made) made->release();
    return 1;
}
