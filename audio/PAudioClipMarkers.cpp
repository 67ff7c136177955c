// The clip's markers: loop range, sync point and regions, read from the file,
// scaled with the rate and written back to the file's first region.

#include "audio/MAudioClipAccessor.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioRegionList.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEventList.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessorBase.h"
#include "marker/MMarkerEvent.h"

#include <algorithm>
#include <vector>

namespace {

// Entry values of a file's region list.
constexpr int regionStartValue { 0 };
constexpr int regionLengthValue { 1 };
constexpr int regionTimeValue { 2 };

// Holds the accessor's reference and closes it at the end of the scope.
using AccessorHolder = FSharedHolder<MAudioClipAccessor>;

AccessorHolder accessorOn(PAudioClip* clip, std::int32_t mode) {
    return AccessorHolder(static_cast<MAudioClipAccessor*>(clip->createAccessor(mode)));
}

}  // namespace

double PAudioClip::getMarkerPosition(std::int32_t type) {
    const AccessorHolder accessor = accessorOn(this, MAccessor::readMode);
    const MMarkerEvent* marker = accessor->findMarker(type);
    return marker ? marker->getStart() : 0.0;
}

void PAudioClip::setMarkerPosition(std::int32_t type, double position) {
    const AccessorHolder accessor = accessorOn(this, MAccessor::writeMode);
    if (MMarkerEvent* marker = accessor->findMarker(type)) {
        accessor->moveMarker(marker, position);
        return;
    }
    auto* marker = new MMarkerEvent();
    marker->setId(type);
    marker->setStart(position);
    if (type == loopLeft) marker->setName(loopLeftName);
    if (type == loopRight) marker->setName(loopRightName);
    if (type == syncPoint) extendRange(0.0, position, true);
    accessor->insert(marker);
}

// Markers of the former file go, and with them the undo steps that would bring them back.
void PAudioClip::dropMarkers() {
    if (getEventCount() == 0) return;
    GActionProcessorBase* history = getRoot() ? getRoot()->getActionProcessor() : nullptr;
    const AccessorHolder accessor = accessorOn(this, MAccessor::unlockedMode);
    while (MEvent* event = getEvents().firstEvent()) {
        if (history) history->removeActionsOf(event);
        accessor->remove(event);
        event->release();
    }
    setChangeFlag(eventsChanged, true);
}

// What the file holds describes the file: reading it back must not write to it.
void PAudioClip::loadMarkersFromFile() {
    const bool wasLoading = loadingMarkers;
    loadingMarkers = true;
    dropMarkers();
    AudioFile* file = getSourceFile();
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (file && file->supportsRegions() && file->getRegion(0, start, end)) {
        setMarkerPosition(loopLeft, static_cast<double>(start));
        setMarkerPosition(loopRight, static_cast<double>(end));
    }
    if (file && dynamic_cast<AudioRegionList*>(file->getObjectAttribute(regionListAttribute))) {
        const AccessorHolder accessor = accessorOn(this, MAccessor::unlockedMode);
        insertStoredRegions(*accessor, file);
    }
    loadingMarkers = wasLoading;
}

void PAudioClip::insertStoredRegions(MAudioClipAccessor& accessor, AudioFile* file) {
    const auto* list = static_cast<AudioRegionList*>(file->getObjectAttribute(regionListAttribute));
    const double rate = getSampleRate();
    for (int index = 0; index < list->getCount(); ++index) {
        const AudioRegionList::Entry* entry = list->at(index);
        auto* region = new MRegionMarker(entry->name.getChars());
        region->setStart(entry->values[regionStartValue]);
        region->setLength(entry->values[regionLengthValue]);
        if (entry->values[regionTimeValue] > 0 && rate > 0.0)
            region->setOriginTime(entry->values[regionTimeValue] / rate);
        accessor.insert(region);
    }
}

void PAudioClip::scaleMarkers(float factor) {
    if (getRoot() && getRoot()->getActionProcessor()) getRoot()->getActionProcessor()->clear();
    clearEditHistory();
    for (int index = 0; index < getReferrerCount(); ++index) {
        FMessage message(rateChangedMessage);
        message.addFloatAttribute(factorAttribute, factor);
        getReferrerAt(index)->handleMessage(&message);
    }
    const AccessorHolder accessor = accessorOn(this, MAccessor::writeMode);
    if (getEventCount() > 0) setChangeFlag(eventsChanged, true);
    // Scaled in place: a uniform factor keeps the order.
    for (MEvent* event = getEvents().firstEvent(); event; event = MEventList::following(event)) {
        event->setStart(event->getStart() * factor);
        if (event->getLength() > 0.0) event->setLength(event->getLength() * factor);
    }
}

bool PAudioClip::writeLoopRangeToFile() {
    if (loadingMarkers) return false;
    AudioFile* file = getSourceFile();
    if (file == nullptr || !file->isValid() || !file->supportsRegions()) return false;
    const AccessorHolder accessor = accessorOn(this, MAccessor::unlockedMode);
    const MMarkerEvent* left = accessor->findMarker(loopLeft);
    const MMarkerEvent* right = accessor->findMarker(loopRight);
    if (left == nullptr || right == nullptr) return false;
    const auto start = static_cast<std::int64_t>(left->getStart());
    const auto end = static_cast<std::int64_t>(right->getStart());
    if (!file->setRegion(0, start, end) && !file->addRegion(start, end)) return false;
    if (!file->flushHeader(true)) return false;
    AudioImage* peaks = image ? image->getPeakData() : nullptr;
    if (peaks && peaks->getPath()) peaks->saveCurrent();
    return true;
}

// ---- Zero crossings -------------------------------------------------------------------------

namespace {

enum class Found { nothing, atFrame, afterFrame };

// Looks at one sample at a time: a zero or a run of near silence ends the
// search at its frame, a change of sign (negative to not, walking forward; not
// to negative, walking back) ends it between two frames.
class CrossingSearch {
public:
    CrossingSearch(int channels, bool forward) : channels(channels), forward(forward) { }

    Found look(int sample) {
        if (sample == 0) return Found::atFrame;
        if (sample >= -PAudioClip::nearSilenceBand && sample <= PAudioClip::nearSilenceBand) {
            if (sample == compared) {
                if (++repeats / channels >= PAudioClip::silentRunFrames) return Found::atFrame;
            } else {
                repeats = 0;
                compared = sample;
            }
        }
        const bool negative = sample < 0;
        const bool waitedFor = forward ? negative : !negative;
        if (!armed) {
            armed = waitedFor;
            return Found::nothing;
        }
        return waitedFor ? Found::nothing : Found::afterFrame;
    }

private:
    static constexpr int outsideBand { 200 };
    int channels { 1 };
    bool forward { true };
    int compared { outsideBand };
    int repeats { 0 };
    bool armed { false };
};

// The clip as interleaved 16-bit samples, a block at a time.
class SampleBlocks {
public:
    explicit SampleBlocks(AudioCluster* cluster) : accessor(cluster, 0, false) {
        accessor.setSampleType(AudioStream::signedSamples);
        accessor.setChannelLayout(AudioStream::interleaved);
        accessor.setBitsPerSample(16);
        channels = accessor.getChannelCount() > 0 ? accessor.getChannelCount() : 1;
        samples.resize(static_cast<std::size_t>(channels) * PAudioClip::searchBlockFrames);
    }

    bool isValid() const { return accessor.isValid(); }
    int getChannels() const { return channels; }
    // Frames read from the frame on, at most a block.
    std::int64_t read(std::int64_t frame, std::int64_t count) {
        accessor.setPosition(frame);
        const std::int64_t got =
            accessor.readFrames(std::min<std::int64_t>(count, PAudioClip::searchBlockFrames), samples.data());
        return got < 0 ? 0 : got;
    }
    int at(std::int64_t frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }

private:
    AudioAccessor accessor;
    int channels { 1 };
    std::vector<std::int16_t> samples;
};

}  // namespace

std::int64_t PAudioClip::searchForward(std::int64_t position) {
    SampleBlocks blocks(cluster.get());
    CrossingSearch search(blocks.getChannels(), true);
    const std::int64_t frames = getFrameCount();
    for (std::int64_t frame = position; frame < frames;) {
        const std::int64_t got = blocks.read(frame, frames - frame);
        if (got == 0) break;
        for (std::int64_t n = 0; n < got; ++n)
            for (int channel = 0; channel < blocks.getChannels(); ++channel)
                if (search.look(blocks.at(n, channel)) != Found::nothing) return frame + n;
        frame += got;
    }
    return frames + 1;
}

std::int64_t PAudioClip::searchBackward(std::int64_t position) {
    SampleBlocks blocks(cluster.get());
    CrossingSearch search(blocks.getChannels(), false);
    for (std::int64_t end = std::min(position, getFrameCount()); end > 0;) {
        const std::int64_t first = std::max<std::int64_t>(end - searchBlockFrames, 0);
        const std::int64_t got = blocks.read(first, end - first);
        if (got == 0) break;
        for (std::int64_t n = got - 1; n >= 0; --n)
            for (int channel = 0; channel < blocks.getChannels(); ++channel) {
                const Found found = search.look(blocks.at(n, channel));
                if (found == Found::atFrame) return first + n;
                if (found == Found::afterFrame) return first + n + 1;
            }
        end = first;
    }
    return 0;
}

std::int64_t PAudioClip::findZeroCrossing(std::int64_t position) {
    if (!cluster || !SampleBlocks(cluster.get()).isValid()) return position;
    const std::int64_t frames = getFrameCount();
    std::int64_t ahead = std::max<std::int64_t>(searchForward(position), 0);
    std::int64_t behind = std::max<std::int64_t>(searchBackward(position), 0);
    if (ahead > frames) ahead = position;
    if (behind > frames) behind = position;
    return (ahead - position) < (position - behind) ? ahead : behind;
}
