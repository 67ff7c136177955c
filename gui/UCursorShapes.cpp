#include "gui/UCursorShapes.h"

#include "gui/UCursor.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowSystem.h"

UCursor* createCursorForId(int id) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return new UCursor;
    int shape = win::IDC_ARROW;
    if (id == UCursorShapes::hand) shape = win::IDC_HAND;
    if (id == UCursorShapes::columnSizer) shape = win::IDC_SIZEWE;
    return new UCursor(system->loadCursor(shape));
}
