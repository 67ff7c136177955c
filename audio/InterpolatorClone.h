#pragma once

#include "engine/MInterpolator.h"

// An own copy of a curve (or none) for the fades and crossfades that keep curves of their own.
inline MInterpolator* cloneOf(const MInterpolator* curve) {
    return curve ? static_cast<MInterpolator*>(curve->clone()) : nullptr;
}
