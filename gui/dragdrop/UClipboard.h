#pragma once

// The program's clipboard: a package of the copied objects that also puts a
// plain-text rendering of each added object on the system clipboard for
// other programs. Pasting reads the package's own objects; the system
// clipboard is never read back.

#include "gui/dragdrop/UDataPackage.h"

class UClipboard : public UDataPackage {
    TARVEX_CLASS(UClipboard)

    UClipboard() = default;

    // The clipboard of the program, made on first use; the shut-down hooks
    // take it away.
    static UClipboard* getInstance();

    // An object with a text rendering also replaces the system clipboard's text.
    bool addObject(CmObject* object) override;
    // Empties the system clipboard too.
    void removeAll() override;
};
