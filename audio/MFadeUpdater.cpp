#include "audio/MFadeUpdater.h"

#include "audio/MFade.h"
#include "audio/MFadeFiles.h"
#include "audio/PAudioClip.h"
#include "audio/Retained.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioMemoryStream.h"
#include "collect/FClass.h"
#include "collect/FRwLock.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(MFadeUpdater, MFadeRenderJob, 0)

namespace {

// Frames of the clip's domain as frames at the project's rate, rounded.
std::int64_t projectFrames(PAudioClip* clip, double value) {
    const TTimeDomain target(TTimeDomain::samples, clip->getRoot()->getSampleRate());
    return std::llround(clip->getTimeDomain().convertTo(target, value));
}

}  // namespace

MFadeUpdater::MFadeUpdater(MFade* fade, MEvent* event) : MFadeRenderJob(true), fade(retained(fade)) {
    this->event.reset(retained(event));
    MListNode* list = event->getParent();
    parent.reset(retained(list ? list->getFirstReferrer() : nullptr));
    if (list == nullptr) return;
    clip.reset(retained(dynamic_cast<PAudioClip*>(event->getNode())));
    if (!clip || clip->getRoot() == nullptr || fade->getCurve() == nullptr) return;
    // A cluster of the job's own: the job thread never touches the clip's shared counts.
    if (AudioCluster* cluster = clip->getAudioCluster()) source.reset(static_cast<AudioStream*>(cluster->clone()));
    curve.reset(static_cast<MInterpolator*>(fade->getCurve()->clone()));
    start = projectFrames(clip.get(), fade->getStart(event));
    length = projectFrames(clip.get(), fade->getLength()) + fade->getExtraFrames();
    curve->setXRange(0.0, static_cast<double>(length));
    curve->update();
}

MFadeUpdater::MFadeUpdater(MFade* fade, MInterpolator* curve, AudioStream* source, std::int64_t start,
                           std::int64_t length)
    : MFadeRenderJob(false), fade(retained(fade)), source(retained(source)), curve(retained(curve)), start(start) {
    this->length = length;
}

MFadeUpdater::~MFadeUpdater() {
    leaveJobList();
}

bool MFadeUpdater::isValid() const {
    return curve && source && length > 0;
}

bool MFadeUpdater::createOutputFile() {
    inList = true;
    AudioFile* file = MFadeFiles::createFadeFile(fade->getFilePrefix(), clip.get(), source.get(), false);
    setOutput(file, true);
    return file != nullptr;
}

AudioStream* MFadeUpdater::makeMemoryOutput() {
    return AudioMemoryStream::forFloatFrames(source->getChannelCount(), source->getSampleRate());
}

AudioFile* MFadeUpdater::makeTemporaryFile() {
    return MFadeFiles::createFadeFile(fade->getFilePrefix(), nullptr, source.get(), false);
}

void MFadeUpdater::leaveJobList() {
    if (!inList || !fade) return;
    inList = false;
    fade->removeJob(this);
}

bool MFadeUpdater::render() {
    AudioAccessor reader(source.get(), 0, false);
    const std::uint32_t writeFlags = AudioAccessor::writeAccess | (takeOutputOpen() ? AudioAccessor::alreadyOpen : 0);
    AudioAccessor writer(getOutput(), writeFlags, false);
    if (!reader.isValid() || !writer.isValid()) return false;
    useFloatFrames(reader);
    useFloatFrames(writer);
    const int inChannels = reader.getChannelCount();
    const int outChannels = writer.getChannelCount();
    std::vector<float> in(static_cast<std::size_t>(blockFrames * inChannels));
    std::vector<float> out(static_cast<std::size_t>(blockFrames * outChannels));
    reader.setPosition(start);
    writer.setPosition(0);
    for (std::int64_t done = 0; done < length;) {
        const std::int64_t n = std::min(blockFrames, length - done);
        const std::int64_t got = reader.readFrames(n, in.data());
        if (got <= 0 || hasState(stopped)) return false;
        for (std::int64_t frame = 0; frame < got; ++frame) {
            if (hasState(stopped)) return false;
            const auto gain = static_cast<float>(curve->getValue(static_cast<double>(done + frame)));
            const float* from = in.data() + frame * inChannels;
            float* to = out.data() + frame * outChannels;
            for (int channel = 0; channel < outChannels; ++channel)
                to[channel] = gain * sampleFor(from, inChannels, channel);
        }
        if (writer.writeFrames(got, out.data(), done + got >= length) != got) return false;
        done += got;
    }
    return true;
}

void MFadeUpdater::takeOver() {
    MRoot* root = event ? event->getRoot() : nullptr;
    if (root) root->getTreeLock().lockWrite();
    fade->setFadeFile(getOutputFile());
    leaveJobList();
    if (MListNode* list = event->getParent()) {
        list->extendRangeByEvent(event.get(), true);
        list->notifyRangeChange();
    }
    if (root) root->getTreeLock().unlockWrite();
}
