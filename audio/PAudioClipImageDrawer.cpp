#include "audio/PAudioClipImageDrawer.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "gui/geometry/URect.h"

namespace {

PAudioClipImageDrawer drawer;
const bool imageDrawerInstalled = (PPoolImageDrawer::install(&drawer), true);

PAudioImage* imageOf(PMediaDescriptor* medium) {
    auto* clip = dynamic_cast<PAudioClip*>(medium);
    return clip ? clip->getAudioImage(false) : nullptr;
}

}  // namespace

bool PAudioClipImageDrawer::drawImage(PMediaDescriptor* medium, UDrawPort& port, const URect& rect) {
    return drawImagePart(medium, port, rect, rect);
}

bool PAudioClipImageDrawer::drawImagePart(PMediaDescriptor* medium, UDrawPort& port, const URect& rect,
                                          const URect& span) {
    if (!medium || medium->getMediaStatus() != PMediaDescriptor::available) return false;
    PAudioImage* image = imageOf(medium);
    const int width = rect.right - rect.left;
    if (!image || width <= 0 || medium->getFrameCount() <= 0 || span.right <= span.left) return false;
    PWaveDrawStyle style(verticalZoom, 0);
    style.setColor(UColor(wavePenColor));
    const double framesPerPixel = static_cast<double>(medium->getFrameCount()) / width;
    // Columns count from the clip's start, one per pixel of the whole rectangle.
    return image->draw(&port, span, span.left - rect.left, framesPerPixel, style);
}

bool PAudioClipImageDrawer::retryFailedImage(PMediaDescriptor* medium) {
    PAudioImage* image = imageOf(medium);
    return image && image->retryFailedBuild();
}
