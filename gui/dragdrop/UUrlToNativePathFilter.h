#pragma once

// Turns a "file" URL of this machine into a native file path.

#include "gui/dragdrop/UObjectFilter.h"

class UUrlToNativePathFilter : public UObjectFilter {
    TARVEX_CLASS(UUrlToNativePathFilter)

    // The host name that stands for this machine besides the empty one.
    static constexpr const char* localHost = "localhost";

    UUrlToNativePathFilter() : UObjectFilter("FUrl", "FNPath") { }
    UUrlToNativePathFilter(const UUrlToNativePathFilter& other) = default;

    CmObject* clone() const override { return new UUrlToNativePathFilter(*this); }

    // A URL of scheme "file" on this machine (no host, or "localhost") whose
    // path decodes: a file on another machine is not one of ours.
    bool accepts(const CmObject* object) const override;
    // A new file-kind FNPath of the decoded path: from the root, or from the
    // drive a path written on Windows starts with ("C:/...").
    CmObject* convert(const CmObject* object) override;
};
