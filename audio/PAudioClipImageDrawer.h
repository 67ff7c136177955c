#pragma once

// Draws an audio clip's waveform image into the pool window's Image column
// (installed at load as the pool's image drawer).

#include "media/PPoolImageDrawer.h"

class PAudioClipImageDrawer : public PPoolImageDrawer {
public:
    // The waveform's pen: a named colour of the scheme.
    static constexpr int wavePenColor { 9 };
    static constexpr double verticalZoom { 1.0 };

    bool drawImage(PMediaDescriptor* medium, UDrawPort& port, const URect& rect) override;
    bool drawImagePart(PMediaDescriptor* medium, UDrawPort& port, const URect& rect, const URect& span) override;
    bool retryFailedImage(PMediaDescriptor* medium) override;
};
