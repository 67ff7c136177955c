#pragma once

// Keeps the Quantize Setup panel in window layouts: it answers for the panel
// under the name "PMidiQuantizePanel" and reopens it, reusing an open one.

#include "gui/layouts/UWindowFactory.h"

class PMidiQuantizePanelFactory : public UWindowFactory {
    TARVEX_CLASS(PMidiQuantizePanelFactory)

    static constexpr const char* startUpHookName { "PMidiQuantizePanelFactory" };
    static constexpr const char* windowName { "PMidiQuantizePanel" };

    PMidiQuantizePanelFactory() = default;

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // The panel belongs to no document: global layouts replace it.
    bool isInScope(UWindow* window, CmObject* owner) override;
    UWindow* createWindow(CmObject* owner) override;

    // Makes the program's factory and lets the MIDI setup open the panel.
    static bool startUp();
};
