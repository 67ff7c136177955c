#include "program/PPreset.h"

#include "collect/FShared.h"

PPreset::PPreset(FShared* data, const char* name) : name(name ? name : ""), data(data), flags(userPreset) {
}

PPreset::~PPreset() = default;

bool PPreset::rename(const char* text) {
    if (!isUserPreset()) return false;
    name = text ? text : "";
    flags |= renamed;
    return true;
}
