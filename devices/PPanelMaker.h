#pragma once

// One device panel the studio offers under a name: the function that makes it
// and the panel window while it is open. As a window factory it keeps the panel
// in window layouts and reopens it when a layout is restored.

#include "collect/CmText.h"
#include "gui/layouts/UWindowFactory.h"

class PPanelMaker : public UWindowFactory {
    TARVEX_CLASS(PPanelMaker)

    // Makes the panel from the user data: a window, or a view that gets a
    // document window around it; null opens nothing.
    using CreateFunction = CmObject* (*)(void* userData);

    PPanelMaker() = default;
    PPanelMaker(const char* name, void* userData, CreateFunction create);
    // Closes an open panel and leaves the window factories.
    ~PPanelMaker() override;

    // Makers are ordered by name.
    int compare(const CmObject* other) const override;
    // The panel going away (message 2) is forgotten.
    void update(CmObject* sender, FChangeMessage message) override;

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // Panels belong to no document: global layouts replace them.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open panel, else a new one opened through the studio, not shown.
    UWindow* createWindow(CmObject* owner) override;

    // The create function's answer; null when it made nothing.
    CmObject* makePanel() const;
    const CmText& getName() const { return name; }
    void* getUserData() const { return userData; }
    UWindow* getPanel() const { return panel; }
    // Records and watches the panel; null stops watching the old one.
    void setPanel(UWindow* window);
    // Takes the open panel down without asking; it is forgotten first.
    void closePanel();

private:
    CmText name;
    void* userData { nullptr };
    CreateFunction create { nullptr };
    // Not retained: the panel tells the maker when it goes.
    UWindow* panel { nullptr };
};
