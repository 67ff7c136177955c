#include "app/ProjectWindow.h"

#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "program/application/PApplication.h"
#include "program/project/PArrangement.h"
#include "storage/FNPath.h"

ProjectWindow::ProjectWindow(const URect& frame, const char* title, PApplication* application, PArrangement* document)
    : UDocWindow(frame, UDocWindow::defaultStyle(), title), application(application), document(document) {
    document->setWindow(this);
    document->addDependent(this);
}

void ProjectWindow::activate() {
    if (document) application->activateProject(document);
    UDocWindow::activate();
}

void ProjectWindow::destroy() {
    if (PArrangement* closing = document) {
        document = nullptr;
        closing->removeDependent(this);
        closing->setWindow(nullptr);
        application->closeProject(closing);
    }
    UDocWindow::destroy();
}

void ProjectWindow::update(CmObject* sender, FChangeMessage message) {
    if (document && sender == document && message == GDocument::pathChange && document->getPath()) {
        setTitle(document->getPath()->getNameText().getChars());
        return;
    }
    UDocWindow::update(sender, message);
}

int ProjectWindow::handleMessage(FMessage* message) {
    if (message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage)) return 0;
    return UDocWindow::handleMessage(message);
}
