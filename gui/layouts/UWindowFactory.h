#pragma once

// Knows one kind of window worth keeping in window layouts: recognises its
// windows, names them, makes them for a document (the owner), and saves and
// restores each window's own state in a byte stream. Subsystems derive one
// factory per kind of window; a factory registers with the window manager
// when it is made.

#include "collect/FShared.h"

class CmText;
class FStream;
class UWindow;

class UWindowFactory : public FShared {
    TARVEX_CLASS(UWindowFactory)

    // Registers with the window manager; a factory that goes before the end
    // of the run takes itself out with UWindowManager::removeFactory first.
    UWindowFactory();
    UWindowFactory(const UWindowFactory&) = delete;
    UWindowFactory& operator=(const UWindowFactory&) = delete;

    CmObject* clone() const override { return nullptr; }

    // True when the window is this factory's and is kept in layouts; key is
    // set to the name it is kept under.
    virtual bool describeWindow(UWindow* window, CmText& key) = 0;
    // The key is one of this factory's.
    virtual bool matchesName(const char* key) = 0;
    // The window is of this factory's kind.
    virtual bool handlesWindow(UWindow* window) = 0;
    // The window is to be replaced when a layout is applied for the owner
    // (a document, or null for global layouts).
    virtual bool isInScope(UWindow* window, CmObject* owner) = 0;
    // A new window for the owner, or an existing one the factory reuses; the base makes none.
    virtual UWindow* createWindow(CmObject*) { return nullptr; }
    // The window for a stored state, shown: created, its geometry and state
    // read from the stream.
    virtual UWindow* restoreWindow(FStream* state, CmObject* owner);
    // Writes the window's geometry and state at the stream's position.
    virtual bool saveWindow(UWindow* window, FStream* state, CmObject* owner);
};
