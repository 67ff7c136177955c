#pragma once

// Turns an absolute native path into a "file" URL with a percent-encoded path.

#include "gui/dragdrop/UObjectFilter.h"

class UNativePathToUrlFilter : public UObjectFilter {
    TARVEX_CLASS(UNativePathToUrlFilter)

    UNativePathToUrlFilter() : UObjectFilter("FNPath", "FUrl") { }
    UNativePathToUrlFilter(const UNativePathToUrlFilter& other) = default;

    CmObject* clone() const override { return new UNativePathToUrlFilter(*this); }

    // A native path that starts at a root: a relative one names no file a URL could.
    bool accepts(const CmObject* object) const override;
    // A new FUrl: scheme "file", no host, the full path without its leading "/".
    CmObject* convert(const CmObject* object) override;
};
