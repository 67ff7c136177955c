#include "audio/MCrossFadeUpdater.h"

#include "audio/MCrossFade.h"
#include "audio/MFadeFiles.h"
#include "audio/MFadedEvent.h"
#include "audio/PAudioClip.h"
#include "audio/Retained.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioMemoryStream.h"
#include "collect/FClass.h"
#include "collect/FRwLock.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"

#include <algorithm>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(MCrossFadeUpdater, MFadeRenderJob, 0)

namespace {

float volumeOf(const MEvent* event) {
    const auto* faded = dynamic_cast<const MFadedEvent*>(event);
    return faded ? faded->getFadeVolume() : 1.0f;
}

AudioStream* ownCluster(PAudioClip* clip) {
    AudioCluster* cluster = clip->getAudioCluster();
    return cluster ? static_cast<AudioStream*>(cluster->clone()) : nullptr;
}

MInterpolator* curveOver(const MInterpolator* curve, std::int64_t length) {
    auto* clone = static_cast<MInterpolator*>(curve->clone());
    clone->setXRange(0.0, static_cast<double>(length));
    clone->update();
    return clone;
}

}  // namespace

MCrossFadeUpdater::MCrossFadeUpdater(MCrossFade* crossFade, MEvent* leftEvent, const MContext* context)
    : MFadeRenderJob(true), crossFade(retained(crossFade)), leftEvent(retained(leftEvent)) {
    rightEvent.reset(retained(crossFade->getRightEvent()));
    MListNode* list = leftEvent->getParent();
    leftClip.reset(retained(dynamic_cast<PAudioClip*>(leftEvent->getNode())));
    rightClip.reset(retained(rightEvent ? dynamic_cast<PAudioClip*>(rightEvent->getNode()) : nullptr));
    MRoot* root = leftClip ? leftClip->getRoot() : nullptr;
    if (!crossFade->getLeftCurve() || !crossFade->getRightCurve() || !rightEvent || !rightClip || !list ||
        root == nullptr)
        return;
    parent.reset(retained(list->getFirstReferrer()));
    const double rate = root->getSampleRate();
    length = std::llround(crossFade->getLength(context) * rate) + 1;
    left.start = std::llround(crossFade->getStart(context) * rate);
    right.start = static_cast<std::int64_t>(std::floor(context->getContentStart(leftEvent) * rate)) + left.start -
                  static_cast<std::int64_t>(std::floor(context->getContentStart(rightEvent.get()) * rate));
    // Clusters of the job's own: the job thread never touches the clips' shared counts.
    left.source.reset(ownCluster(leftClip.get()));
    right.source.reset(ownCluster(rightClip.get()));
    left.curve.reset(curveOver(crossFade->getLeftCurve(), length));
    right.curve.reset(curveOver(crossFade->getRightCurve(), length));
    // Each side keeps its own volume: a silent left event must not make the right side infinite.
    left.gain = volumeOf(leftEvent);
    right.gain = volumeOf(rightEvent.get());
}

MCrossFadeUpdater::MCrossFadeUpdater(const Side& leftSide, const Side& rightSide, std::int64_t frames)
    : MFadeRenderJob(false) {
    hold(left, leftSide);
    hold(right, rightSide);
    length = frames;
    if (left.curve) left.curve->setRanges(0.0, static_cast<double>(frames), 0.0, 1.0);
    if (right.curve) right.curve->setRanges(0.0, static_cast<double>(frames), 0.0, 1.0);
    if (left.curve) left.curve->update();
    if (right.curve) right.curve->update();
}

MCrossFadeUpdater::~MCrossFadeUpdater() {
    leaveJobList();
}

void MCrossFadeUpdater::hold(HeldSide& side, const Side& given) {
    side.source.reset(retained(given.source));
    side.curve.reset(retained(given.curve));
    side.start = given.start;
    side.gain = given.gain;
}

bool MCrossFadeUpdater::isValid() const {
    return left.curve && right.curve && left.source && right.source && length > 0;
}

bool MCrossFadeUpdater::createOutputFile() {
    inList = true;
    AudioFile* file = MFadeFiles::createFadeFile(MFadeFiles::crossFadePrefix, leftClip.get(), left.source.get(), true);
    setOutput(file, true);
    return file != nullptr;
}

AudioStream* MCrossFadeUpdater::makeMemoryOutput() {
    return AudioMemoryStream::forFloatFrames(left.source->getChannelCount(), left.source->getSampleRate());
}

AudioFile* MCrossFadeUpdater::makeTemporaryFile() {
    return MFadeFiles::createFadeFile(MFadeFiles::crossFadePrefix, nullptr, left.source.get(), true);
}

void MCrossFadeUpdater::leaveJobList() {
    if (!inList || !crossFade) return;
    inList = false;
    crossFade->removeJob(this);
}

// Each source is read in its own channel count into a buffer of its own; the
// output takes the left side's channels.
bool MCrossFadeUpdater::render() {
    AudioAccessor leftReader(left.source.get(), 0, false);
    AudioAccessor rightReader(right.source.get(), 0, false);
    const std::uint32_t writeFlags = AudioAccessor::writeAccess | (takeOutputOpen() ? AudioAccessor::alreadyOpen : 0);
    AudioAccessor writer(getOutput(), writeFlags, false);
    if (!leftReader.isValid() || !rightReader.isValid() || !writer.isValid()) return false;
    useFloatFrames(leftReader);
    useFloatFrames(rightReader);
    useFloatFrames(writer);
    rightReader.setSampleRate(leftReader.getSampleRate());
    const int leftChannels = leftReader.getChannelCount();
    const int rightChannels = rightReader.getChannelCount();
    const int outChannels = writer.getChannelCount();
    std::vector<float> leftFrames(static_cast<std::size_t>(blockFrames * leftChannels));
    std::vector<float> rightFrames(static_cast<std::size_t>(blockFrames * rightChannels));
    std::vector<float> out(static_cast<std::size_t>(blockFrames * outChannels));
    leftReader.setPosition(left.start);
    rightReader.setPosition(right.start);
    for (std::int64_t done = 0; done < length;) {
        const std::int64_t n = std::min(blockFrames, length - done);
        std::fill(leftFrames.begin(), leftFrames.end(), 0.0f);
        std::fill(rightFrames.begin(), rightFrames.end(), 0.0f);
        if (leftReader.readFrames(blockFrames, leftFrames.data()) < 0) return false;
        if (rightReader.readFrames(blockFrames, rightFrames.data()) < 0) return false;
        for (std::int64_t frame = 0; frame < n; ++frame) {
            if (hasState(stopped)) return false;
            const double index = static_cast<double>(done + frame);
            const auto l = static_cast<float>(left.curve->getValue(index)) * left.gain;
            const auto r = static_cast<float>(right.curve->getValue(index)) * right.gain;
            const float* fromLeft = leftFrames.data() + frame * leftChannels;
            const float* fromRight = rightFrames.data() + frame * rightChannels;
            float* to = out.data() + frame * outChannels;
            for (int channel = 0; channel < outChannels; ++channel)
                to[channel] =
                    r * sampleFor(fromRight, rightChannels, channel) + l * sampleFor(fromLeft, leftChannels, channel);
        }
        if (writer.writeFrames(n, out.data(), done + n >= length) != n) return false;
        done += n;
    }
    return true;
}

void MCrossFadeUpdater::takeOver() {
    MRoot* root = leftEvent ? leftEvent->getRoot() : nullptr;
    if (root) root->getTreeLock().lockWrite();
    if (MListNode* list = leftEvent->getParent()) {
        list->extendRangeByEvent(leftEvent.get(), true);
        if (rightEvent) list->extendRangeByEvent(rightEvent.get(), true);
        list->notifyRangeChange();
    }
    crossFade->setFadeFile(getOutputFile());
    leaveJobList();
    if (root) root->getTreeLock().unlockWrite();
}
