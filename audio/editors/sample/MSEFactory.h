#pragma once

// Keeps sample editors in window layouts: an editor of an event as the time
// editors' factory does, an editor of a pool clip as the clip's place among
// the media of its pool and the pool's id.

#include "timeedit/MWindowFactory.h"

#include <cstdint>

class PSampleEditor;

class MSEFactory : public MWindowFactory {
    TARVEX_CLASS(MSEFactory)

    static constexpr const char* windowClass { "PSampleEditor" };
    static constexpr const char* modelClass { "MAudioEvent" };
    static constexpr const char* poolWindowClass { "PPoolWindow" };

    MSEFactory();

    // The window manager keeps the one factory.
    static void install();

    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;
    UWindow* restoreWindow(FStream* state, CmObject* owner) override;

private:
    UWindow* restoreClipEditor(FStream* state);
};
