#pragma once

// Lets the object converter turn a dropped or pasted file path into a new
// audio clip, when an audio file handler can open the file.

#include "gui/dragdrop/UObjectFilter.h"

class PPathToAudioFileFilter : public UObjectFilter {
    TARVEX_CLASS(PPathToAudioFileFilter)

    static constexpr const char* startUpHookName { "PPathToAudioFileFilter" };
    static constexpr const char* afterHookName { "PPathToVideoFileFilter" };

    PPathToAudioFileFilter() : UObjectFilter("FNPath", "PAudioClip") { }
    CmObject* clone() const override { return new PPathToAudioFileFilter(*this); }

    bool accepts(const CmObject* object) const override;
    // A new clip on the path, or null for anything but a path.
    CmObject* convert(const CmObject* object) override;

    // Adds one filter to the current converter.
    static bool startUp();
};
