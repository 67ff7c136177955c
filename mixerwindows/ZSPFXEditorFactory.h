#pragma once

// Keeps open plug-in editor windows (the plug-in's own and the generic one) in window
// layouts, named "ZSPFXEditor <kind> <channel> <slot>" by their effect's slot; a recalled
// layout reopens the editor of whatever effect then holds the slot.
// Stored: int32 0, int32 channel (-1 for none), int32 slot, int32 kind, then the geometry.

#include "gui/layouts/UWindowFactory.h"

#include <cstdint>

class ANEffect;

class ZSPFXEditorFactory : public UWindowFactory {
    TARVEX_CLASS(ZSPFXEditorFactory)

    static constexpr const char* startUpHookName { "ZSPFXEditorFactory" };
    static constexpr const char* namePrefix { "ZSPFXEditor" };
    static constexpr const char* nameFormat { "ZSPFXEditor %d %d %d" };

    ZSPFXEditorFactory() = default;

    bool describeWindow(UWindow* window, CmText& key) override;
    // The first 11 characters are "ZSPFXEditor".
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // An editor belongs to every document's layout.
    bool isInScope(UWindow*, CmObject*) override { return true; }
    // Null when the slot is empty, names no slot, or its effect opens no editor.
    UWindow* restoreWindow(FStream* state, CmObject* owner) override;
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;

    // The effect of an editor window of exactly the two editor classes; null otherwise.
    static ANEffect* effectOf(UWindow* window);
    // Whether (kind, channel, slot) names an effect slot at all.
    static bool isSlot(int kind, int channel, int slot);
    // Makes the program's one factory.
    static bool startUp();
};
