// The windows a clip opens: the editors register them as the clip's view
// kinds, so that this layer makes them by kind without knowing them.

#include "audio/PAudioClip.h"
#include "program/PComponentRegistry.h"

CmObject* PAudioClip::openWindow(int kind) {
    if (kind != processHistoryWindow) return nullptr;
    PComponentRegistry* registry = PComponentRegistry::get();
    return registry ? registry->createView(this, nullptr, kind, 0) : nullptr;
}
