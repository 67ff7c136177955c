#include "gui/resources/UCursorShapes.h"

#include "platform/win/Metrics.h"

int UCursorShapes::systemCursorFor(int id) {
    switch (id) {
    case hand: return win::IDC_HAND;
    case timeEdgeSizer: return win::IDC_SIZEWE;
    case rowEdgeSizer: return win::IDC_SIZENS;
    case columnSizer: return win::IDC_SIZEWE;
    default: return win::IDC_ARROW;
    }
}
