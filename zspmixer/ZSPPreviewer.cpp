#include "zspmixer/ZSPPreviewer.h"

#include "audiofile/AClusterSegment.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioStream.h"
#include "collect/CmContainer.h"
#include "collect/FClass.h"
#include "devices/PAudioSegment.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPDeck.h"

#include <cmath>

TARVEX_DEFINE_CLASS(ZSPPreviewer, PPreviewer, 0)

namespace {

constexpr int fullGain { 16384 };

ZSPPreviewer::ClusterLookup clusterLookup { nullptr };

AudioCluster* clusterOf(CmObject* clip) {
    if (clip == nullptr) return nullptr;
    if (clip->isKindOf("AudioCluster")) return static_cast<AudioCluster*>(clip);
    return clusterLookup != nullptr ? clusterLookup(clip) : nullptr;
}

}  // namespace

ZSPPreviewer::ZSPPreviewer(ZSPDeck* deck) : deck(deck) {
}

ZSPPreviewer::~ZSPPreviewer() {
    clearList();
}

void ZSPPreviewer::setClusterLookup(ClusterLookup lookup) {
    clusterLookup = lookup;
}

double ZSPPreviewer::driverRate() const {
    return deck != nullptr ? deck->getSampleRate() : 44100.0;
}

// Every play and scrub starts here: nothing while recording, and the running preview ended first.
bool ZSPPreviewer::openPlay() {
    if (deck == nullptr || deck->isRecording()) return false;
    return waitForStop(startWaitMs);
}

void ZSPPreviewer::clearList() {
    const std::lock_guard guard(listLock);
    for (PAudioSegment* segment : list) segment->release();
    list.clear();
    hasCursor = false;
}

void ZSPPreviewer::restartCursor() {
    cursor = 0;
    hasCursor = true;
}

bool ZSPPreviewer::takeSegments(CmObject* segments, int& channels, double& span) {
    auto* container = dynamic_cast<CmContainer*>(segments);
    if (container == nullptr) return false;
    std::vector<PAudioSegment*> taken;
    for (int i = 0; i < container->getCount(); ++i) {
        CmObject* element = container->at(i);
        if (element == nullptr || !element->isKindOf("PAudioSegment")) {
            for (PAudioSegment* segment : taken) segment->release();
            return false;
        }
        auto* segment = static_cast<PAudioSegment*>(element);
        if (segment->getLength() <= 0.0) continue;
        if (taken.empty())
            if (auto* stream = dynamic_cast<AudioStream*>(segment->getTarget())) channels = stream->getChannelCount();
        segment->retain();
        taken.push_back(segment);
        span = segment->getEnd();
    }
    const std::lock_guard guard(listLock);
    list.swap(taken);
    for (PAudioSegment* segment : taken) segment->release();
    return true;
}

bool ZSPPreviewer::takeCluster(CmObject* clip, std::int64_t first, std::int64_t& count, float gain, int& channels) {
    AudioCluster* cluster = clusterOf(clip);
    if (cluster == nullptr) return false;
    if (count == 0) count = std::max<std::int64_t>(cluster->getLength() - first, 0);
    // Seconds of the clip: the engine resamples a clip at another rate than its own.
    const double clipRate = cluster->getSampleRate();
    std::vector<AClusterSegment> runs;
    if (count > 0) cluster->collectSegments(runs, first, first + count - 1);
    std::vector<PAudioSegment*> taken;
    for (const AClusterSegment& run : runs) {
        if (run.isSilence()) continue;
        const std::int64_t from = std::max(run.getClusterOffset(), first);
        const std::int64_t to = std::min(run.getEnd(), first + count);
        if (to <= from) continue;
        auto* segment = new PAudioSegment;
        segment->setTarget(run.getStream());
        segment->setStart((from - first) / clipRate);
        segment->setLength((to - from) / clipRate);
        segment->setOffset(run.sourceFrameOf(from) / clipRate);
        if (gain != 1.0f) segment->setGain(gain);
        taken.push_back(segment);
    }
    channels = cluster->getChannelCount();
    const std::lock_guard guard(listLock);
    list.swap(taken);
    for (PAudioSegment* segment : taken) segment->release();
    return true;
}

void ZSPPreviewer::beginFeeding(int channels) {
    {
        const std::lock_guard guard(listLock);
        restartCursor();
        loopOffset = 0.0;
    }
    fedPosition.store(0);
    deck->stop();
    setChannelLayout(channels == 2);
}

bool ZSPPreviewer::playClip(CmObject* clip, std::int64_t first, std::int64_t count, CmObject* argument, float gain) {
    if (!openPlay()) return false;
    int channels = 0;
    const bool hasCluster = takeCluster(clip, first, count, gain, channels);
    if (!hasCluster) clearList();
    if (list.empty()) return false;
    beginFeeding(channels);
    // The clip's own frames: a clip at another rate loops at its own length in seconds.
    AudioCluster* cluster = hasCluster ? clusterOf(clip) : nullptr;
    const double clipRate = cluster != nullptr ? cluster->getSampleRate() : driverRate();
    loopLength = isLooping() && count >= shortestLoopFrames ? count / clipRate : 0.0;
    deck->startPreview();
    PPreviewer::play(clip, first, count, argument, 1.0f);
    return true;
}

bool ZSPPreviewer::playList(CmObject* segments, CmObject* argument) {
    auto* container = dynamic_cast<CmContainer*>(segments);
    if (container != nullptr && container->getCount() == 0) return true;
    if (!openPlay()) return false;
    int channels = 0;
    double span = 0.0;
    if (!takeSegments(segments, channels, span) || channels == 0 || list.empty()) {
        clearList();
        return false;
    }
    beginFeeding(channels);
    loopLength = isLooping() && span > shortestLoopSpan ? span : 0.0;
    deck->startPreview();
    PPreviewer::playSegments(segments, argument);
    return true;
}

bool ZSPPreviewer::scrubClip(CmObject* clip, std::int64_t first, std::int64_t count, double speed) {
    if (count == 0 && first != 0) return true;
    if (!openPlay()) return false;
    int channels = 0;
    if (!takeCluster(clip, first, count, 1.0f, channels)) clearList();
    if (list.empty()) return false;
    setState(looping, false);
    beginFeeding(channels);
    loopLength = 0.0;
    deck->startScrubPreview(speed);
    scrubValue.store(static_cast<std::int32_t>(speed));
    PPreviewer::scrub(clip, first, count, 0);
    return true;
}

bool ZSPPreviewer::scrubList(CmObject* segments, double speed) {
    auto* container = dynamic_cast<CmContainer*>(segments);
    if (container != nullptr && container->getCount() == 0) return true;
    if (!openPlay()) return false;
    int channels = 0;
    double span = 0.0;
    if (!takeSegments(segments, channels, span) || channels == 0 || list.empty()) {
        clearList();
        return false;
    }
    setState(looping, false);
    beginFeeding(channels);
    loopLength = 0.0;
    deck->startScrubPreview(speed);
    scrubValue.store(static_cast<std::int32_t>(speed));
    PPreviewer::scrubSegments(segments, nullptr);
    return true;
}

void ZSPPreviewer::stop() {
    clearList();
    if (deck != nullptr) deck->stopPreview();
    PPreviewer::stop();
}

PAudioSegment* ZSPPreviewer::nextSegment() {
    const std::lock_guard guard(listLock);
    if (!hasCursor) return nullptr;
    if (cursor >= list.size()) {
        if (!loops() || list.empty()) return nullptr;
        loopOffset += loopLength;
        restartCursor();
    }
    PAudioSegment* segment = list[cursor++];
    if (!loops()) {
        segment->retain();
        return segment;
    }
    auto* copy = new PAudioSegment(*segment, true);
    copy->setStart(segment->getStart() + loopOffset);
    return copy;
}

void ZSPPreviewer::seekTo(std::int64_t sample) {
    const std::lock_guard guard(listLock);
    const double rate = driverRate();
    restartCursor();
    loopOffset = 0.0;
    while (!list.empty()) {
        if (cursor >= list.size()) {
            if (!loops()) break;
            loopOffset += loopLength;
            cursor = 0;
        }
        if ((list[cursor]->getEnd() + loopOffset) * rate > static_cast<double>(sample)) break;
        ++cursor;
    }
    fedPosition.store(sample);
}

double ZSPPreviewer::getPosition() const {
    if ((getState() & scrubbing) != 0) return scrubValue.load();
    const std::int64_t position = deck != nullptr ? deck->enginePosition() : 0;
    if (loops()) {
        const auto loopSamples = static_cast<std::int64_t>(std::llround(loopLength * driverRate()));
        return loopSamples > 0 ? static_cast<double>(position % loopSamples) : 0.0;
    }
    if (deck != nullptr && deck->getPreviewState() <= ZSPDeck::previewFinishing)
        return static_cast<double>(std::min(position, deck->getPreviewEnd()));
    return static_cast<double>(position);
}

void ZSPPreviewer::setPosition(double position, int /*mode*/) {
    if ((getState() & scrubbing) != 0) setScrubTime(position);
}

void ZSPPreviewer::setScrubTime(double time) {
    scrubValue.store(static_cast<std::int32_t>(VE_scrubFeedSetTime(static_cast<std::int64_t>(time))));
    VE_periodic();
}

// Stereo material goes hard left and right on the pair; mono plays centred on its first channel.
void ZSPPreviewer::setChannelLayout(bool stereo) {
    const int channel = deck->getLayout().getPreviewChannel();
    VE_setStereo(channel, stereo ? 1 : 0);
    if (stereo) {
        VE_setParam(channel, VE_ParamGains, fullGain, 0, 0);
        VE_setParam(channel + 1, VE_ParamGains, 0, fullGain, 0);
    } else {
        VE_setParam(channel, VE_ParamGains, fullGain, fullGain, 0);
    }
}
