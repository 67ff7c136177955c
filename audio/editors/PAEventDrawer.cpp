// The drawer's geometry, span shading and body: error texts, the waveform
// with its crossfade zones, fade pieces and middle.

#include "audio/editors/PAEventDrawer.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFade.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MEditContext.h"
#include "engine/MInterpolator.h"
#include "engine/MRoot.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TTime.h"

#include <algorithm>
#include <cmath>

namespace {

UTranslationRecord invalidEvent { PAEventDrawer::invalidEventText };
UTranslationRecord invalidFile { PAEventDrawer::invalidFileText };
UTranslationRecord channelMismatch { PAEventDrawer::channelMismatchText };

constexpr int errorTextAlignment { UPhysicalDrawDevice::alignLeft | UPhysicalDrawDevice::alignBottom };

bool sameLevel(const MAudioEvent* a, const MAudioEvent* b) {
    return a->getLevel() == b->getLevel();
}

}  // namespace

PAEventDrawer::PAEventDrawer(UDrawPort* port, MTimeView* view, MAudioEvent* event, bool highlightSelection,
                             const URect& clip, MContext* context)
    : event(event),
      view(view),
      columns(view),
      context(context),
      port(port),
      highlightSelection(highlightSelection),
      clipRect(clip) {
    if (!this->context && view) this->context = view->getContext();
}

PAEventDrawer::~PAEventDrawer() {
    releaseCurves();
}

void PAEventDrawer::releaseCurves() {
    fadeInCurve.reset();
    fadeOutCurve.reset();
}

int PAEventDrawer::pixelOf(double globalSeconds) const {
    return columns.columnOfSeconds(globalSeconds);
}

double PAEventDrawer::samplesPerPixel() const {
    if (!view || !event || !context) return 0.0;
    const int left = pixelOf(context->getStart(event));
    const MRoot* root = context->getRoot();
    const double rate = root && root->getSampleRate() > 0.0f ? root->getSampleRate() : defaultSampleRate;
    return (columns.secondsAtColumn(left + 1) - columns.secondsAtColumn(left)) * rate;
}

// ---- Geometry -----------------------------------------------------------------------------

void PAEventDrawer::computeFadeGeometry(const URect* eventRect, bool keepCoveredPartners) {
    startPartner = nullptr;
    endPartner = nullptr;
    state = 0;
    if (!event || !context) return;
    state |= geometryValid;
    if (event->isFadeInPending()) state |= startFadePending;
    if (event->isFadeOutPending()) state |= endFadePending;
    const double fadeIn = event->getFadeInLength();
    const double fadeOut = event->getFadeOutLength();
    fadeInEnd = (fadeIn > 0.0 || !eventRect) ? pixelOf(context->eventToGlobal(event, fadeIn)) : eventRect->left;
    fadeOutStart = (fadeOut > 0.0 || !eventRect) ? pixelOf(context->globalBeforeEnd(event, fadeOut)) : eventRect->right;
    if (MAudioEvent* partner = event->getLeftEvent()) {
        state = static_cast<std::uint16_t>((state & ~startFadePending) |
                                           (partner->isCrossFadePending() ? startFadePending : 0));
        fadeInEnd = pixelOf(context->getStart(event) + partner->getCrossFadeLength(context));
        fadeOutStart = std::max(fadeOutStart, fadeInEnd);
        const bool covered = sameLevel(partner, event) && partner->getNumber() > event->getNumber();
        startPartner = keepCoveredPartners || !covered ? partner : nullptr;
    }
    if (MAudioEvent* partner = event->getCrossFadePartner()) {
        state =
            static_cast<std::uint16_t>((state & ~endFadePending) | (event->isCrossFadePending() ? endFadePending : 0));
        fadeOutStart = pixelOf(context->getEnd(event) - event->getCrossFadeLength(context));
        fadeInEnd = std::min(fadeInEnd, fadeOutStart);
        const bool covered = sameLevel(partner, event) && partner->getNumber() >= event->getNumber();
        endPartner = keepCoveredPartners || !covered ? partner : nullptr;
    }
}

void PAEventDrawer::fillSpans(const Spans& spans, const URect& rect, const URect& eventRect) {
    port->setBrushColorIndex(UColor::Named::gray70);
    for (const auto& [left, right] : spans) {
        if (!(left < eventRect.right && eventRect.left < right)) continue;
        URect part(std::max(rect.left, left), rect.top, std::min(rect.right, right), rect.bottom);
        if (part.isEmpty()) continue;
        const bool crossfade = (startPartner && right == fadeInEnd) || (endPartner && left == fadeOutStart);
        if (crossfade) port->setBrushColorIndex(UColor::Named::gray80);
        port->fillRect(part);
        if (crossfade) port->setBrushColorIndex(UColor::Named::gray70);
    }
}

// ---- Body ---------------------------------------------------------------------------------

bool PAEventDrawer::isMissing(PAudioClip* clip) const {
    return clip->getMediaStatus() == PMediaDescriptor::missing;
}

const char* PAEventDrawer::errorText() const {
    PAudioClip* clip = event ? event->getClip() : nullptr;
    if (!clip) return getTranslatedString(&invalidEvent);
    // A clip that names no file has no file to be missing: its file is invalid.
    if (!clip->getFile(0)) return getTranslatedString(&invalidFile);
    const std::int32_t status = clip->getMediaStatus();
    if (status == PMediaDescriptor::missing) return nullptr;
    if (status != PMediaDescriptor::available) return getTranslatedString(&invalidFile);
    const MAudioTrackEvent* track = context ? MAudioTrackEvent::from(context->getTrackEvent()) : nullptr;
    if (track && (clip->getChannelCount() == 2) != track->isStereo()) return getTranslatedString(&channelMismatch);
    return nullptr;
}

void PAEventDrawer::drawBody(const URect& body, const URect& eventRect, double verticalZoom, bool highlight) {
    if (!event || !context) return;
    if (const char* text = errorText()) {
        drawErrorText(text, body);
        return;
    }
    PAudioClip* clip = event->getClip();
    if (isMissing(clip)) return;
    if (leavesWaveformForLater()) return;
    drawWaveform(clip, body, eventRect, verticalZoom, highlight);
}

// With "Quick Zoom" the zoom steps of an editor that holds its redraws back draw events
// without their waveforms; the editor draws them once the zooming has rested.
bool PAEventDrawer::leavesWaveformForLater() const {
    if (!PTimeEditor::isQuickZoom() || !view) return false;
    PTimeEditor* editor = view->getTimeEditor();
    if (!editor || !editor->isRedrawDeferred()) return false;
    editor->setRedrawPending();
    return true;
}

void PAEventDrawer::drawErrorText(const char* text, const URect& body) {
    URect box = body;
    box.inset(errorTextInset);
    UScheme* scheme = UScheme::getCurrent();
    UFont font = scheme ? scheme->getFont(errorTextFont) : UFont();
    font.setColor(UColor(UColor::Named::red));
    port->setFont(font);
    URect shadow = box;
    shadow.offset(1, 1);
    port->drawTextInRect(text, shadow, errorTextAlignment, 0);
    font.setColor(UColor(UColor::Named::white));
    port->setFont(font);
    port->drawTextInRect(text, box, errorTextAlignment, 0);
}

std::int64_t PAEventDrawer::imageColumnOf(const MAudioEvent* shown, const MContext* eventContext) const {
    return pixelOf(eventContext->getStart(shown)) - pixelOf(eventContext->getContentStart(shown));
}

void PAEventDrawer::drawWaveform(PAudioClip* audioClip, URect body, const URect& eventRect, double verticalZoom,
                                 bool highlight) {
    UColor color = port->getPen().getColor();
    if (highlight) color = UColor(event->isMuted() ? UColor::Named::gray50 : UColor::Named::black);
    PAudioImage* image = audioClip->getAudioImage(false);
    if (audioClip->getFrameCount() <= 0 || !image) return;
    const double framesPerPixel = samplesPerPixel();
    if (framesPerPixel <= 0.0) return;
    PWaveDrawStyle style(event->getVolume() * verticalZoom, 1);
    style.setColor(color);
    style.zeroLineColor = event->isMuted() ? color : UColor(UColor::Named::black);
    applyWaveStyle(style);
    style.columnCache = columnCache;
    // The image position belongs to the event's first pixel; the body may begin left of it.
    std::int64_t column = imageColumnOf(event, context) - (eventRect.left - body.left);
    const URect original = body;
    if (body.left < clipRect.left) {
        column += clipRect.left - body.left;
        body.left = clipRect.left;
    }
    if (column < 0) {
        body.left -= static_cast<int>(column);
        column = 0;
    }
    body.right = std::min(body.right, clipRect.right);
    drawCrossfadeZones(audioClip, body, column, eventRect, style, framesPerPixel, verticalZoom);
    if (body.left < body.right && hasState(geometryValid))
        drawFadePieces(audioClip, body, column, original, eventRect, style, framesPerPixel);
    if (body.left < body.right) drawMiddle(audioClip, body, column, eventRect, style, framesPerPixel);
}

void PAEventDrawer::drawCrossfadeZones(PAudioClip* audioClip, URect& body, std::int64_t& column, const URect& eventRect,
                                       const PWaveDrawStyle& style, double framesPerPixel, double zoom) {
    PAudioImage* image = audioClip->getAudioImage(false);
    auto drawZone = [&](MAudioEvent* partner, bool atEnd) {
        MCrossFade* crossFade = atEnd ? event->getCrossFade() : partner->getCrossFade();
        if (!crossFade || !sameLevel(partner, event)) return;
        URect zone = body;
        zone.left = std::max(body.left, atEnd ? fadeOutStart : eventRect.left);
        zone.right = std::min(body.right, atEnd ? eventRect.right : fadeInEnd);
        PAudioClip* partnerClip = partner->getClip();
        PAudioImage* partnerImage = partnerClip ? partnerClip->getAudioImage(false) : nullptr;
        if (zone.left >= zone.right || !partnerImage) return;
        if (partnerClip->getChannelCount() != audioClip->getChannelCount()) return;
        const int x0 = atEnd ? fadeOutStart : eventRect.left;
        const int x1 = atEnd ? eventRect.right : fadeInEnd;
        FSharedHolder<MInterpolator> outCurve(makeFadeCurve(x0, x1, 1.0, crossFade->getLeftCurve()));
        FSharedHolder<MInterpolator> inCurve(makeFadeCurve(x0, x1, 1.0, crossFade->getRightCurve()));
        const std::int64_t own = column + (zone.left - body.left);
        const std::int64_t other = zone.left - pixelOf(context->getContentStart(partner));
        const double partnerZoom = partner->getVolume() * zoom;
        const URect drawn(zone.left, body.top, zone.right - 1, body.bottom);
        if (atEnd)
            image->drawCrossfade(port, drawn, *partnerImage, own, other, framesPerPixel, outCurve.get(), inCurve.get(),
                                 partnerZoom, style);
        else {
            PWaveDrawStyle partnerStyle(style);
            partnerStyle.verticalZoom = partnerZoom;
            partnerImage->drawCrossfade(port, drawn, *image, other, own, framesPerPixel, outCurve.get(), inCurve.get(),
                                        style.verticalZoom, partnerStyle);
        }
    };
    if (endPartner) {
        drawZone(endPartner, true);
        body.right = std::min(body.right, fadeOutStart);
    }
    if (startPartner) {
        drawZone(startPartner, false);
        if (fadeInEnd > body.left) {
            column += fadeInEnd - body.left;
            body.left = fadeInEnd;
        }
    }
}

void PAEventDrawer::drawFadePieces(PAudioClip* audioClip, URect& body, std::int64_t& column, const URect& original,
                                   const URect& eventRect, PWaveDrawStyle& style, double framesPerPixel) {
    PAudioImage* image = audioClip->getAudioImage(false);
    MInterpolator* inShape = event->getFadeInCurve();
    if (!startPartner && fadeInEnd != eventRect.left && body.left < fadeInEnd && inShape) {
        FSharedHolder<MInterpolator> curve(makeFadeCurve(original.left, fadeInEnd, 1.0, inShape));
        style.amplitude = curve.get();
        const int right = std::min(fadeInEnd, body.right);
        image->drawDetailed(port, URect(body.left, body.top, right - 1, body.bottom), column, framesPerPixel, style);
        style.amplitude = nullptr;
        column += fadeInEnd - body.left;
        body.left = fadeInEnd;
    }
    MInterpolator* outShape = event->getFadeOutCurve();
    if (!endPartner && fadeOutStart != eventRect.right && body.right > fadeOutStart && outShape &&
        body.left < body.right) {
        FSharedHolder<MInterpolator> curve(makeFadeCurve(fadeOutStart, original.right, 1.0, outShape));
        style.amplitude = curve.get();
        const int left = std::max(fadeOutStart, body.left);
        image->drawDetailed(port, URect(left, body.top, body.right - 1, body.bottom), column + (left - body.left),
                            framesPerPixel, style);
        style.amplitude = nullptr;
        body.right = fadeOutStart;
    }
}

bool PAEventDrawer::usesExactDrawing(double samplesPerPixel, int eventWidth, int bodyHeight, int channels) {
    if (samplesPerPixel <= exactDrawingLimit) return true;
    return eventWidth >= narrowEventPixels && bodyHeight / std::max(1, channels) > lowChannelPixels;
}

void PAEventDrawer::drawMiddle(PAudioClip* audioClip, const URect& body, std::int64_t column, const URect& eventRect,
                               const PWaveDrawStyle& style, double framesPerPixel) {
    PAudioImage* image = audioClip->getAudioImage(false);
    const URect drawn(body.left, body.top, body.right - 1, body.bottom);
    if (usesExactDrawing(framesPerPixel, eventRect.getWidth(), body.getHeight(), audioClip->getChannelCount()))
        image->drawDetailed(port, drawn, column, framesPerPixel, style);
    else
        image->draw(port, drawn, column, framesPerPixel, style);
}
