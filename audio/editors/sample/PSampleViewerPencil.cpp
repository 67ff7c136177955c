// The pencil: frames drawn by hand into an in-memory overlay of the clip's
// audio, shown from a temporary waveform image, and written at the release
// as one "Drawing" step whose audio is a new file in the project's "Edits".

#include "audio/PAudioClip.h"
#include "audio/PAudioEditFiles.h"
#include "audio/PAudioImage.h"
#include "audio/PAudioQuestion.h"
#include "audio/PAudioReplaceCommand.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioManipStream.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UWindow.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* drawingName { "Drawing" };
constexpr const char* editsFolderAlert { "Could not create edits directory!" };
constexpr int redrawSlackFrames { 5 };

// One stroke at a time, in any sample viewer.
struct PencilStroke {
    PSampleViewer* owner { nullptr };
    FSharedHolder<AudioManipStream> buffer;
    FSharedHolder<PAudioImage> image;
    FSharedHolder<UView> window;
    int rememberedX { 0 };
    std::int16_t channel { 0 };
    float offset { 0.0f };
    int laneHeight { 1 };
};

PencilStroke& stroke() {
    static PencilStroke current;
    return current;
}

// A float accessor of the stream, interleaved, at the stream's rate and width.
FSharedHolder<AudioAccessor> floatAccessor(AudioStream* stream, bool write) {
    FSharedHolder<AudioAccessor> accessor(new AudioAccessor(stream, write ? AudioAccessor::writeAccess : 0, false));
    if (!accessor->isValid()) return FSharedHolder<AudioAccessor>();
    accessor->setSampleRate(stream->getSampleRate());
    accessor->setChannelCount(stream->getChannelCount());
    accessor->setBitsPerSample(32);
    accessor->setSampleType(AudioStream::floatSamples);
    accessor->setChannelLayout(AudioStream::interleaved);
    return accessor;
}

FNPath* editsFolderOf(PAudioClip* clip) {
    FNPath* project = clip->getProjectFolder();
    if (!project) return nullptr;
    auto* edits = new FNPath(PAudioEditFiles::editsFolderName, project, FNPath::folderKind);
    auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    if (files && (files->folderExists(edits) || (files->createFolder(edits) && files->folderExists(edits))))
        return edits;
    edits->release();
    PAudioQuestion::alert(editsFolderAlert);
    return nullptr;
}

}  // namespace

double PSampleViewer::pencilValue(int yInLane, int laneHeight, double offset, double zoom) {
    const int y = std::clamp(yInLane, 0, laneHeight);
    const double level = static_cast<double>(laneHeight - y) / laneHeight;
    const double value = 2.0 * (level - 0.5 + offset) / zoom;
    return std::clamp(value, -1.0, 1.0);
}

AudioManipStream* PSampleViewer::getPencilBuffer() const {
    return stroke().owner == this ? stroke().buffer.get() : nullptr;
}

// The lane of a row: rows below the last whole lane belong to the last channel.
bool PSampleViewer::pencilLane(int y, int& channel, int& laneHeight) const {
    PAudioClip* clip = getClip();
    const int channels = clip ? clip->getChannelCount() : 0;
    if (channels < 1) return false;
    laneHeight = getHeight() / channels;
    if (laneHeight < 1) return false;
    channel = std::clamp(y / laneHeight, 0, channels - 1);
    return true;
}

bool PSampleViewer::beginPencil(const UPoint& point) {
    PAudioClip* clip = getClip();
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    PencilStroke& current = stroke();
    int channel = 0;
    int laneHeight = 0;
    if (framesPerPixel >= 1.0 || !cluster || current.owner || !pencilLane(point.y, channel, laneHeight)) return false;
    current.buffer.reset(new AudioManipStream(cluster));
    current.image.reset(new PAudioImage(current.buffer.get(), nullptr, false));
    current.owner = this;
    current.channel = static_cast<std::int16_t>(channel);
    current.laneHeight = laneHeight;
    current.offset = sampleEditor ? static_cast<float>(sampleEditor->getVerticalOffset()) / laneHeight : 0.0f;
    current.rememberedX = point.x;
    retain();
    if (UWindow* window = getWindow()) {
        window->retain();
        current.window.reset(window);
    }
    viewFlags |= pencilFlag;
    invalidate();
    movePencil(point);
    return true;
}

void PSampleViewer::movePencil(const UPoint& point) {
    PencilStroke& current = stroke();
    if (current.owner != this || windowGone()) return;
    const int yInLane = point.y - current.channel * current.laneHeight;
    const auto value = static_cast<float>(pencilValue(yInLane, current.laneHeight, current.offset, verticalZoom));
    const auto frame = static_cast<std::int64_t>(std::max(0.0, frameAtColumn(point.x)));
    const auto remembered = static_cast<std::int64_t>(std::max(0.0, frameAtColumn(current.rememberedX)));
    if (writePencilFrames(frame, remembered, current.channel, value))
        redrawPencilColumns(std::min(frame, remembered), std::max(frame, remembered));
    current.rememberedX = point.x;
}

bool PSampleViewer::writePencilFrames(std::int64_t current, std::int64_t remembered, int channel, float value) {
    AudioManipStream* buffer = stroke().buffer.get();
    PAudioClip* clip = getClip();
    if (!buffer || !clip) return false;
    const std::int64_t length = clip->getFrameCount();
    if (length <= 0) return false;
    current = std::min(current, length - 1);
    remembered = std::min(remembered, length - 1);
    const std::int64_t first = std::min(current, remembered);
    const std::int64_t last = std::max(current, remembered);
    const std::int64_t count = last - first + 1;
    const int channels = clip->getChannelCount();
    FSharedHolder<AudioAccessor> accessor = floatAccessor(buffer, true);
    if (!accessor) return false;
    std::vector<float> frames(static_cast<std::size_t>(count * channels));
    if (channels == 1 && count < 3) {
        accessor->setPosition(current);
        return accessor->writeFrames(1, &value, false) == 1;
    }
    accessor->setPosition(first);
    if (accessor->readFrames(count, frames.data()) < count) return false;
    auto sample = [&](std::int64_t frame) -> float& {
        return frames[static_cast<std::size_t>((frame - first) * channels + channel)];
    };
    if (count == 1) {
        sample(current) = value;
    } else {
        const float from = sample(remembered);
        for (std::int64_t frame = first; frame <= last; ++frame) {
            const double t = static_cast<double>(frame - remembered) / static_cast<double>(current - remembered);
            sample(frame) = static_cast<float>(from + (value - from) * t);
        }
    }
    accessor->setPosition(first);
    return accessor->writeFrames(count, frames.data(), false) == count;
}

void PSampleViewer::redrawPencilColumns(std::int64_t first, std::int64_t last) {
    PAudioImage* image = stroke().image.get();
    URect visible;
    if (!image || !getVisibleClientRect(visible)) return;
    URect area(columnOfFrame(static_cast<double>(first - redrawSlackFrames)), 0,
               columnOfFrame(static_cast<double>(last + redrawSlackFrames)) + 1, getHeight());
    if (!area.intersect(visible) || area.isEmpty()) return;
    UWindow* window = getWindow();
    UOffscreen offscreen(this, area);
    if (!window || !offscreen.prepare()) {
        invalidateRect(area);
        return;
    }
    {
        UDrawPort port(this);
        port.setClipRect(area);
        UScheme* scheme = getScheme();
        port.setBrush(scheme ? scheme->getBrush(backgroundBrushIndex) : UBrush());
        port.fillRect(area);
        PWaveDrawStyle style(1.0, PWaveDrawStyle::kZeroLine);
        setupDrawStyle(style);
        image->drawDetailed(&port, area, area.left, framesPerPixel, style);
    }
    offscreen.copyToWindow(window);
}

void PSampleViewer::endPencil() {
    if (stroke().owner != this) return;
    retain();
    const FSharedHolder<UView> keep(this);
    stroke().image.reset();
    if (!windowGone()) commitPencil();
    invalidate();
    // May let the viewer go when its window closed during the stroke.
    releasePencil();
}

bool PSampleViewer::commitPencil() {
    AudioManipStream* buffer = stroke().buffer.get();
    PAudioClip* clip = getClip();
    AudioCluster* cluster = clip ? clip->getAudioCluster() : nullptr;
    const std::int64_t first = buffer ? buffer->getFirstOverlayFrame() : -1;
    const std::int64_t last = buffer ? buffer->getLastOverlayFrame() : -1;
    if (first < 0 || last < first || !cluster || !clip->getPool()) return false;
    FSharedHolder<FNPath> edits(editsFolderOf(clip));
    if (!edits) return false;
    FSharedHolder<AudioCluster> file(cluster->createNewFile(edits.get()));
    if (!file) return false;
    PAudioEditFiles::remember(file->getPath());
    const std::int64_t count = last - first + 1;
    bool written = false;
    {
        FSharedHolder<AudioAccessor> reader = floatAccessor(buffer, false);
        FSharedHolder<AudioAccessor> writer = floatAccessor(file.get(), true);
        std::vector<float> frames(static_cast<std::size_t>(count * clip->getChannelCount()));
        if (reader && writer) {
            reader->setPosition(first);
            writer->setPosition(0);
            written = reader->readFrames(count, frames.data()) == count &&
                      writer->writeFrames(count, frames.data(), true) == count;
        }
    }
    file->close();
    if (!written || file->getLength() != count) {
        PAudioEditFiles::forget(file->getPath());
        if (AudioFile* made = file->getSourceFile()) made->remove();
        return false;
    }
    file->retain();
    FSharedHolder<PAudioReplaceCommand> command(new PAudioReplaceCommand(clip, first, count, count, file.get()));
    command->setName(drawingName);
    MEditContext* context = getContext();
    command->perform(drawingName, context ? context->getRoot() : nullptr);
    return true;
}

void PSampleViewer::releasePencil() {
    PencilStroke& current = stroke();
    if (current.owner != this) return;
    viewFlags &= ~pencilFlag;
    current.owner = nullptr;
    current.image.reset();
    current.buffer.reset();
    FSharedHolder<UView> window(std::move(current.window));
    // The reference taken at the press; the window's goes with the holder.
    release();
}
