#pragma once

// A named device panel of the studio: the function that makes the panel's
// window, and that window while it is open. The Devices menu and its
// commands open, raise and close panels through their makers.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <functional>

class UWindow;

class PPanelMaker : public CmObject {
public:
    // Answers the panel's window (shown or not), or null when none can be made.
    using Maker = std::function<CmObject*()>;

    // The owner tells makers of the same name apart; it is not used otherwise.
    PPanelMaker(const char* name, const void* owner, Maker maker);
    PPanelMaker(const PPanelMaker&) = delete;
    PPanelMaker& operator=(const PPanelMaker&) = delete;
    // An open panel is closed.
    ~PPanelMaker() override;

    const CmText& getName() const { return name; }
    bool isOf(const char* panelName, const void* panelOwner) const;
    UWindow* getPanel() const { return panel; }

    // The panel the function makes, shown when asked and watched until it goes;
    // null when the function answers no window.
    UWindow* open(bool show);
    // With no panel open, opens one and answers true. An open panel that is not
    // the active window comes to the front; the active one is closed unless it
    // refuses. Both answer false.
    bool toggle();
    // A panel going away is forgotten.
    void update(CmObject* sender, FChangeMessage message) override;

private:
    void forgetPanel();

    CmText name;
    const void* owner { nullptr };
    Maker maker;
    UWindow* panel { nullptr };
};
