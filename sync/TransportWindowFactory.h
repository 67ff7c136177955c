#pragma once

// Keeps the transport panel in window layouts under the name
// "TransportWindow": an open panel is brought up, else the transport device
// opens one.

#include "gui/layouts/UWindowFactory.h"

class TransportWindowFactory : public UWindowFactory {
    TARVEX_CLASS(TransportWindowFactory)

    static constexpr const char* startUpHookName { "TransportWindowFactory" };
    static constexpr const char* windowName { "TransportWindow" };

    TransportWindowFactory() = default;

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // The panel belongs to no document: global layouts replace it.
    bool isInScope(UWindow* window, CmObject* owner) override;
    UWindow* createWindow(CmObject* owner) override;

    // Makes the program's one factory.
    static bool startUp();
};
