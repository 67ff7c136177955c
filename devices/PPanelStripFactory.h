#pragma once

// Keeps the panel strip in window layouts: it answers for windows of class
// "PPanelStrip" under that name and restores the strip through the studio.

#include "gui/layouts/UWindowFactory.h"

class PPanelStripFactory : public UWindowFactory {
    TARVEX_CLASS(PPanelStripFactory)

    static constexpr const char* startUpHookName { "PPanelStripFactory" };
    static constexpr const char* windowName { "PPanelStrip" };

    PPanelStripFactory() = default;

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // The strip belongs to no document: global layouts replace it.
    bool isInScope(UWindow* window, CmObject* owner) override;
    // The open strip, else the one the studio shows.
    UWindow* createWindow(CmObject* owner) override;

    // Makes the program's one factory.
    static bool startUp();
    static PPanelStripFactory* get() { return instance; }

private:
    static inline PPanelStripFactory* instance { nullptr };
};
