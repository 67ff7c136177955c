#pragma once

// A mixer set of the engine mixer's windows: the channel folders "Channels", "ReWire",
// "ZSP Instruments" and "Groups".

#include "devices/PMixerSet.h"

class ZSPMixerSet : public PMixerSet {
    TARVEX_CLASS(ZSPMixerSet)

    struct FolderShape {
        const char* name;
        int channels;
    };
    static constexpr FolderShape folderShapes[] {
        { "Channels", 502 },
        { "ReWire", 128 },
        { "ZSP Instruments", 8 },
        { "Groups", 64 },
    };
    static constexpr int channelsFolder { 0 };
    static constexpr int rewireFolder { 1 };
    static constexpr int instrumentsFolder { 2 };
    static constexpr int groupsFolder { 3 };

    // The four folders, every channel shown.
    ZSPMixerSet();
    explicit ZSPMixerSet(const char* name);
    ZSPMixerSet(const ZSPMixerSet& other) = default;

    CmObject* clone() const override { return new ZSPMixerSet(*this); }
};
