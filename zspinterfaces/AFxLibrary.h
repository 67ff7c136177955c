#pragma once

// One plug-in library loaded into the process, released when the object goes; from its
// load on the crash report names it as the module of a fault in its code. Also restores
// the floating-point exception masks, which a library's start-up may change.

#include "zspdll/ZspEffect.h"

#include <memory>
#include <string>

class AFxLibrary {
public:
    // Null when the library cannot be loaded.
    static std::unique_ptr<AFxLibrary> open(const std::string& path);
    ~AFxLibrary();
    AFxLibrary(const AFxLibrary&) = delete;
    AFxLibrary& operator=(const AFxLibrary&) = delete;

    // The exported "main", else "MAIN"; null when neither is there.
    ZspEntry entry() const;

    // Masks all six floating-point exceptions (invalid, denormal, division by zero,
    // overflow, underflow, inexact) on the calling thread.
    static void maskFloatingPointExceptions();

private:
    explicit AFxLibrary(void* handle) : handle(handle) { }

    void* handle { nullptr };
};
