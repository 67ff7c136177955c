#include "convert/PInterchangeRoot.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "convert/InterchangeAnswer.h"
#include "convert/PInterchangeTrackEvents.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "storage/FGuid.h"
#include "storage/FNPath.h"
#include "storage/PInterchangeTime.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* audioClipClass = "PAudioClip";
constexpr const char* videoClipClass = "PVideoClip";

// Every audio event below the node, parts' contents included.
void collectClips(MDataNode* node, std::vector<PMediaDescriptor*>& clips) {
    if (!node) return;
    for (int index = 0; index < node->getEventCount(); ++index) {
        MEvent* event = node->getEventAt(index);
        if (event->isKindOf("MAudioEvent")) {
            PAudioClip* clip = static_cast<MAudioEvent*>(event)->getClip();
            if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
        } else if (event->isPart()) {
            collectClips(event->getNode(), clips);
        }
    }
}

}  // namespace

PInterchangeRoot::PInterchangeRoot(MRoot* root) : root(root) {
    if (!root) return;
    root->retain();
    collectTracks();
    collectUsedClips();
    if (PPool* pool = PPool::findForRoot(root)) {
        for (int index = 0; index < pool->countMedia(audioClipClass); ++index)
            poolAudio.push_back(pool->getMedia(index, audioClipClass));
        for (int index = 0; index < pool->countMedia(videoClipClass); ++index)
            poolVideo.push_back(pool->getMedia(index, videoClipClass));
    }
}

PInterchangeRoot::~PInterchangeRoot() {
    release();
}

void PInterchangeRoot::release() {
    tracks.clear();
    poolAudio.clear();
    poolVideo.clear();
    usedClips.clear();
    if (root) root->release();
    root = nullptr;
}

// The audio tracks the track list shows at its top level, in its order.
void PInterchangeRoot::collectTracks() {
    MDataNode* list = root->getNode();
    if (!list) return;
    for (int index = 0; index < list->getEventCount(); ++index) {
        MEvent* event = list->getEventAt(index);
        if (event->isKindOf("MAudioTrackFolder")) {
            MEvent* audio = static_cast<MAudioTrackFolder*>(event)->getAudioTrackEvent();
            if (audio) tracks.push_back({ event, audio });
        } else if (event->isKindOf("MAudioTrackEvent")) {
            tracks.push_back({ event, event });
        }
    }
}

void PInterchangeRoot::collectUsedClips() {
    for (const Track& track : tracks) collectClips(track.audio->getNode(), usedClips);
}

PArrangeSetup* PInterchangeRoot::getSetup() const {
    auto* document = root ? dynamic_cast<PArrangement*>(root->getDocument()) : nullptr;
    return document ? document->getSetup() : nullptr;
}

int PInterchangeRoot::getSampleRate(float& rate) {
    if (!root || root->getSampleRate() <= 0.0f) return unavailable;
    rate = root->getSampleRate();
    return 0;
}

int PInterchangeRoot::getBitDepth(std::int32_t& depth) {
    if (!root) return unavailable;
    const PArrangeSetup* setup = getSetup();
    depth = setup ? setup->sampleSize : static_cast<std::int32_t>(root->getRecordFormat());
    return 0;
}

void PInterchangeRoot::frameRateOfType(std::int32_t frameType, std::int32_t& framesPerSecond, bool& dropFrame) {
    dropFrame = frameType == frameType2997Drop || frameType == frameType30Drop;
    switch (frameType) {
    case frameType24: framesPerSecond = 24; break;
    case frameType25: framesPerSecond = 25; break;
    case frameType2997:
    case frameType2997Drop: framesPerSecond = 29; break;
    default: framesPerSecond = 30; break;
    }
}

int PInterchangeRoot::getFrameRate(std::int32_t& framesPerSecond, bool& dropFrame) {
    if (!root) return unavailable;
    const PArrangeSetup* setup = getSetup();
    frameRateOfType(setup ? setup->frameType : PArrangeSetup::defaultFrameType, framesPerSecond, dropFrame);
    return 0;
}

int PInterchangeRoot::getDestinationStart(PInterchangeTime& start) {
    if (!root) return unavailable;
    const PArrangeSetup* setup = getSetup();
    start = PInterchangeTime {};
    if (setup) start.value = setup->start.getValueIn(TTimeDomain::secondsDomain);
    return 0;
}

// A project stored in a file is named after the file; the root's own name until then.
int PInterchangeRoot::getTitle(CmText& title) {
    if (!root) return unavailable;
    title = CmText();
    auto* document = dynamic_cast<PArrangement*>(root->getDocument());
    if (document && document->getPath()) document->getPath()->getBaseName(title);
    if (title.isEmpty() && root->getName()) title = *root->getName();
    return 0;
}

const std::vector<PMediaDescriptor*>* PInterchangeRoot::clipList(int kind) {
    if (!root) return nullptr;
    switch (kind) {
    case poolAudioClips: return &poolAudio;
    case usedAudioClips: return &usedClips;
    case poolVideoClips: return &poolVideo;
    default: return nullptr;
    }
}

int PInterchangeRoot::getClipCount(int kind, std::int32_t& count) {
    const std::vector<PMediaDescriptor*>* clips = clipList(kind);
    if (!clips) return unavailable;
    count = static_cast<std::int32_t>(clips->size());
    return 0;
}

int PInterchangeRoot::getClip(int kind, int index, PInterchangeHandle& clip) {
    const std::vector<PMediaDescriptor*>* clips = clipList(kind);
    if (!clips || index < 0 || index >= static_cast<int>(clips->size())) return unavailable;
    clip = (*clips)[static_cast<std::size_t>(index)];
    return 0;
}

// Sources are the media descriptors of clips; events hand out the same handles.
PMediaDescriptor* PInterchangeRoot::descriptorOf(PInterchangeHandle source) {
    return const_cast<PMediaDescriptor*>(static_cast<const PMediaDescriptor*>(source));
}

int PInterchangeRoot::getFilePath(PInterchangeHandle source, CmText& path) {
    const PMediaDescriptor* descriptor = root ? descriptorOf(source) : nullptr;
    auto* file = descriptor ? dynamic_cast<FNPath*>(descriptor->getFile(0)) : nullptr;
    if (!file) return unavailable;
    path = file->fullPath();
    return path.isEmpty() ? unavailable : 0;
}

int PInterchangeRoot::getSourceLength(PInterchangeHandle source, std::int64_t& frames) {
    const PMediaDescriptor* descriptor = root ? descriptorOf(source) : nullptr;
    if (!descriptor) return unavailable;
    frames = descriptor->getFrameCount();
    return 0;
}

int PInterchangeRoot::getFileStart(PInterchangeHandle source, PInterchangeTime& start) {
    const PMediaDescriptor* descriptor = root ? descriptorOf(source) : nullptr;
    if (!descriptor) return unavailable;
    start = PInterchangeTime {};
    start.value = descriptor->getOriginTime();
    return 0;
}

// A source keeps the id it is given, so that another export names it the same.
int PInterchangeRoot::getUniqueId(PInterchangeHandle source, CmText& id) {
    PMediaDescriptor* descriptor = root ? descriptorOf(source) : nullptr;
    if (!descriptor) return unavailable;
    if (descriptor->getMediaId().isEmpty()) descriptor->setMediaId(FGuid::generate().toHex().getChars());
    id = descriptor->getMediaId();
    return 0;
}

int PInterchangeRoot::getTrackCount(std::int32_t& count) {
    if (!root) return unavailable;
    count = static_cast<std::int32_t>(tracks.size());
    return 0;
}

int PInterchangeRoot::getTrack(int index, PInterchangeHandle& track) {
    if (!root || index < 0 || index >= static_cast<int>(tracks.size())) return unavailable;
    track = &tracks[static_cast<std::size_t>(index)];
    return 0;
}

const PInterchangeRoot::Track* PInterchangeRoot::trackOf(PInterchangeHandle handle) const {
    for (const Track& track : tracks)
        if (&track == handle) return &track;
    return nullptr;
}

int PInterchangeRoot::getTrackName(PInterchangeHandle handle, CmText& name) {
    const Track* track = trackOf(handle);
    if (!track) return unavailable;
    const CmText* shownName = track->shown->getName();
    name = shownName ? *shownName : CmText();
    return 0;
}

int PInterchangeRoot::getEventList(PInterchangeHandle handle, int kind, std::unique_ptr<PInterchangeEventList>& list) {
    const Track* track = trackOf(handle);
    if (!track || kind != audioEvents) return unavailable;
    FSharedHolder<MContext> rootContext(new MContext(root));
    FSharedHolder<MContext> shownContext(new MContext(rootContext.get(), track->shown));
    if (track->audio == track->shown) {
        list = std::make_unique<PInterchangeTrackEvents>(shownContext.get());
    } else {
        FSharedHolder<MContext> audioContext(new MContext(shownContext.get(), track->audio));
        list = std::make_unique<PInterchangeTrackEvents>(audioContext.get());
    }
    return 0;
}
