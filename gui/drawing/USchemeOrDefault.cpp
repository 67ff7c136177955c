#include "gui/drawing/USchemeOrDefault.h"

#include "gui/drawing/UScheme.h"

const UScheme& currentSchemeOrDefault() {
    static const UScheme fallback;
    const UScheme* current = UScheme::getCurrent();
    return current ? *current : fallback;
}
