#pragma once

// The waveform pictures of the pool window's Image column. Media know no
// audio drawing; the audio library installs its drawer at load, and without
// one the column shows only the cell frames.

class PMediaDescriptor;
class UDrawPort;
class URect;

class PPoolImageDrawer {
public:
    virtual ~PPoolImageDrawer() = default;

    static PPoolImageDrawer* get() { return installed; }
    // Not owned; the installer keeps it for the program's life. Answers the one it replaces.
    static PPoolImageDrawer* install(PPoolImageDrawer* drawer) {
        PPoolImageDrawer* former = installed;
        installed = drawer;
        return former;
    }

    // The medium's whole length scaled to the rectangle (inside the cell's frame); false when it has no image.
    virtual bool drawImage(PMediaDescriptor* medium, UDrawPort& port, const URect& rect) = 0;
    // The same scale, drawn only over the span (a part of the rectangle): a region of the clip.
    virtual bool drawImagePart(PMediaDescriptor* medium, UDrawPort& port, const URect& rect, const URect& span) = 0;
    // After a failed build, requests a new one; false when the medium's image has not failed.
    virtual bool retryFailedImage(PMediaDescriptor* medium) = 0;

private:
    static inline PPoolImageDrawer* installed { nullptr };
};
