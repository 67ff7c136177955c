#pragma once

// A plain document window that stands for a project's window until projects
// have windows of their own: activating it makes its project the playing
// one, and closing it closes the project.

#include "gui/windows/UDocWindow.h"

class PApplication;
class PArrangement;

class ProjectWindow : public UDocWindow {
public:
    ProjectWindow(const URect& frame, const char* title, PApplication* application, PArrangement* document);

    void activate() override;
    void destroy() override;
    // The project's commands are not this window's: actions are answered 0,
    // so that the program object's and the framework's handlers take them.
    int handleMessage(FMessage* message) override;
    // A new path (Save As) names the window after the file.
    void update(CmObject* sender, FChangeMessage message) override;

    PArrangement* getDocument() const { return document; }

private:
    PApplication* application { nullptr };
    PArrangement* document { nullptr };  // held by the program object
};
