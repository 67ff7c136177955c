// Bouncing tracks into files and freezing the edits of clips. A bounce that
// stops part-way (cancelled, a file error) takes back every clip and file of
// the run, so the pool never keeps files that no undo step knows of.

#include "audio/editors/PBounceFunctions.h"

#include "audio/MAudioCollector.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audio/editors/PAudioEditRequest.h"
#include "audio/editors/PBounceWriter.h"
#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/CmText.h"
#include "devices/PAudioDevice.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MRoot.h"
#include "media/PEngineFileRelease.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolProgressTarget.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

struct PBounceFunctions::Track {
    MEvent* trackEvent { nullptr };
    MContext* level { nullptr };
    std::vector<MEvent*> bounced {};
    double start { 0.0 };
    double end { 0.0 };
};

struct PBounceFunctions::Made {
    PAudioClip* clip { nullptr };  // held by the pool
    FSharedHolder<FNPath> file {};
};

namespace {

constexpr int floatBits { 32 };
PBounceFunctions::FreeSpaceProbe freeSpaceProbe { nullptr };

bool fileSystemFreeSpace(FPath* where, std::int64_t& bytes) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    return files && files->getFreeSpace(where, bytes);
}

// The type of the audio device's record files, else the first audio file type.
const FFileType* bounceFileType() {
    if (PAudioDevice* device = PEngineFileRelease::findAudioDevice()) {
        if (device->getRecordFileType() == PAudioDevice::aiffFile)
            return AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind);
        if (device->getRecordFileType() == PAudioDevice::broadcastWaveFile)
            return WaveFileHandler::broadcastWaveFileType();
        return WaveFileHandler::waveFileType(WaveFileHandler::waveKind);
    }
    const auto& types = PPool::getAudioFileTypes();
    return types.empty() ? nullptr : types.front();
}

// Reports the written blocks to the pool's progress dialog, which is shown for long spans only.
class DialogProgress : public PBounceWriter::Progress {
public:
    DialogProgress(const char* name, std::int64_t frames, bool shown)
        : user(shown ? PPoolInteraction::current() : nullptr) {
        if (!user) return;
        const std::int64_t blocks = (frames + PBounceWriter::blockFrames - 1) / PBounceWriter::blockFrames;
        user->beginProgress(PBounceFunctions::writingTitle, name, static_cast<int>(std::max<std::int64_t>(blocks, 1)),
                            true);
    }
    ~DialogProgress() override {
        if (user) user->endProgress();
    }
    DialogProgress(const DialogProgress&) = delete;
    DialogProgress& operator=(const DialogProgress&) = delete;

    bool advance(std::int64_t) override {
        if (!user) return true;
        user->advanceProgress();
        return !user->progressAborted();
    }

private:
    PPoolInteraction* user { nullptr };
};

// Mute states changed for a collection are put back however it ends.
class MuteScope {
public:
    explicit MuteScope(std::vector<MEvent*> events) : events(std::move(events)) { }
    ~MuteScope() {
        for (MEvent* event : events) event->restoreMuteState();
    }
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;

private:
    std::vector<MEvent*> events;
};

std::vector<MEvent*> nodeEvents(MDataNode* node) {
    std::vector<MEvent*> found;
    const FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return found;
    for (accessor->first(); !accessor->isDone();) found.push_back(accessor->next());
    return found;
}

CmText eventNameOf(const MEvent* event) {
    const CmText* name = event ? event->getName() : nullptr;
    return name ? *name : CmText();
}

}  // namespace

PBounceFunctions::PBounceFunctions(const PAudioEditRequest& request)
    : request(request), writer(std::make_unique<PBounceWriter>()) {
}

PBounceFunctions::~PBounceFunctions() = default;

void PBounceFunctions::setFreeSpaceProbe(FreeSpaceProbe probe) {
    freeSpaceProbe = probe;
}

void PBounceFunctions::setWriter(std::unique_ptr<PBounceWriter> replacement) {
    writer = std::move(replacement);
}

std::string PBounceFunctions::fileNameFor(const std::string& eventName) {
    std::string name = std::string(fileNamePrefix) + eventName;
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    if (name == "." || name == "..") return {};
    return name;
}

// Each lane that shows a target and belongs to an audio track is bounced
// once; targets without a lane of their own belong to the view's level.
std::vector<PBounceFunctions::Track> PBounceFunctions::collectTracks() const {
    std::vector<Track> tracks;
    for (const PAudioEditRequest::Target& target : request.targets) {
        MContext* level = target.context ? target.context.get() : request.context;
        if (!level || !dynamic_cast<MAudioTrackEvent*>(level->getEvent())) continue;
        auto same = [&](const Track& t) { return t.trackEvent == level->getEvent(); };
        auto found = std::find_if(tracks.begin(), tracks.end(), same);
        if (found == tracks.end()) {
            tracks.push_back({ level->getEvent(), level, {}, request.rangeStart, request.rangeEnd });
            found = tracks.end() - 1;
        }
        found->bounced.push_back(target.event);
    }
    return tracks;
}

bool PBounceFunctions::bounce() {
    MRoot* root = request.context ? request.context->getRoot() : nullptr;
    PPool* pool = root ? PPool::findForRoot(root) : nullptr;
    if (!pool || request.targets.empty() || PAudioEditRequest::isLocked(request.context)) return false;
    std::vector<Track> tracks = collectTracks();
    if (request.query) return !tracks.empty();
    if (request.hasRange && request.rangeEnd <= request.rangeStart) return false;
    MCommandBatch batch(root, nullptr, false);
    replaceAnswer = 0;
    made.clear();
    for (Track& track : tracks) {
        const Step step = bounceTrack(track, batch, pool);
        if (step == Step::fail) {
            rollBack(pool);
            return false;
        }
        if (step == Step::stop) break;
    }
    request.commit(batch, bounceTitle);
    return !made.empty();
}

PBounceFunctions::Step PBounceFunctions::bounceTrack(Track& track, MCommandBatch& batch, PPool* pool) {
    MContext* level = track.level;
    std::vector<MEvent*> all = nodeEvents(level->getNode());
    bool first = true;
    for (MEvent* event : all) {
        event->saveMuteState();
        const bool bounced = std::find(track.bounced.begin(), track.bounced.end(), event) != track.bounced.end();
        if (!bounced) {
            event->setMuted(true);
        } else if (!request.hasRange) {
            track.start = first ? level->getStart(event) : std::min(track.start, level->getStart(event));
            track.end = first ? level->getEnd(event) : std::max(track.end, level->getEnd(event));
            first = false;
        }
    }
    MAudioCollector collector;
    {
        const MuteScope restore(all);
        const double trackStart = level->getStart(track.trackEvent);
        collector.collectSegments(level, track.trackEvent, track.start - trackStart, track.end - track.start);
    }
    const auto& segments = collector.getResult();
    // The format comes from the first segment that reads a file: a range may begin in silence.
    auto withStream = std::find_if(segments.begin(), segments.end(), [](const FSharedHolder<PAudioSegment>& s) {
        return PBounceWriter::streamOf(s.get());
    });
    if (withStream == segments.end()) return Step::next;
    AudioStream* source = PBounceWriter::streamOf(withStream->get());
    std::int64_t frames = 0;
    Step step = Step::next;
    FSharedHolder<AudioFile> file = createFile(track, pool, source, frames, step);
    if (!file) return step;
    Made entry;
    entry.file.reset(static_cast<FNPath*>(file->getPath()->clone()));
    const char* name = entry.file->getNameText().getChars();
    PBounceWriter::Outcome outcome;
    {
        DialogProgress progress(name, frames, track.end - track.start > progressAfter);
        outcome = writer->write(file.get(), segments, frames, &progress);
    }
    const bool closed = file->close();
    if (outcome != PBounceWriter::Outcome::written || !closed) {
        file->remove();
        if (outcome != PBounceWriter::Outcome::cancelled) PAudioQuestion::alert(fileErrorText);
        return Step::fail;
    }
    auto* clip = new PAudioClip(entry.file.get());
    clip->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
    const TGTransport* transport = TGTransport::get();
    double origin = (transport ? transport->getStartTime().getValueIn(TTimeDomain::secondsDomain) : 0.0) + track.start;
    if (origin > secondsPerDay) origin -= secondsPerDay;
    clip->setOriginTime(origin);
    entry.clip = clip;
    if (!pool->addMediaDescriptor(clip, nullptr)) {
        clip->release();
        FNFileSystem::getCurrentNative()->deleteFile(entry.file.get());
        return Step::fail;
    }
    made.push_back(std::move(entry));
    if (replaceAnswer == 0) replaceAnswer = PAudioQuestion::ask(replaceQuestion, "Replace", "No");
    if (replaceAnswer == 1) replaceEvents(track, batch, clip, frames);
    return Step::next;
}

FSharedHolder<AudioFile> PBounceFunctions::createFile(const Track& track, PPool* pool, AudioStream* format,
                                                      std::int64_t& frames, Step& step) {
    FSharedHolder<AudioFile> none;
    step = Step::stop;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    const FSharedHolder<FNPath> folder(pool->getAudioDirectory());
    const FFileType* type = bounceFileType();
    MEvent* firstEvent = track.bounced.empty() ? nullptr : track.bounced.front();
    const std::string name = fileNameFor(eventNameOf(firstEvent).getChars());
    if (!files || !folder || !format || !type || name.empty()) return none;
    FSharedHolder<FNPath> path(new FNPath(name.c_str(), folder.get(), FNPath::fileKind));
    path->setFileType(type);
    path->applyTypeExtension(true);

    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    file->copyFormat(format);
    const MRoot* root = track.level->getRoot();
    if (root) file->setSampleRate(root->getSampleRate());
    const int bits = root ? static_cast<int>(root->getRecordFormat()) : format->getBitsPerSample();
    file->setBitsPerSample(bits);
    file->setSampleType(bits == floatBits ? AudioStream::floatSamples : AudioStream::signedSamples);
    frames = std::llround((track.end - track.start) * file->getSampleRate());
    const std::int64_t frameBytes = static_cast<std::int64_t>(file->getChannelCount()) * ((bits + 7) / 8);
    std::int64_t free = 0;
    const FreeSpaceProbe probe = freeSpaceProbe ? freeSpaceProbe : fileSystemFreeSpace;
    if (probe(folder.get(), free) && frames * frameBytes + spareBytes > free) {
        PAudioQuestion::alert(noSpaceText);
        return none;
    }
    // The name is taken on disk at once, so no other writer gets it between the choice and the creation.
    FFileStream* reserved = files->createUniqueFile(path.get(), FFileStream::writeAccess);
    if (!reserved) return none;
    files->closeFile(reserved);
    file->setPath(path.get());
    file->setDoubleAttribute(AudioAttribute::originTimeName, track.start);
    if (!file->create()) {
        files->deleteFile(path.get());
        return none;
    }
    step = Step::next;
    return file;
}

void PBounceFunctions::replaceEvents(Track& track, MCommandBatch& batch, PAudioClip* clip, std::int64_t frames) {
    MContext* level = track.level;
    auto* event = new MAudioEvent(clip);
    level->setStart(event, track.start);
    event->setLength(static_cast<double>(frames));
    event->setSelected(true);
    MEvent* first = track.bounced.front();
    if (auto* audio = dynamic_cast<MAudioEvent*>(first)) {
        if (const CmText* description = audio->getDescription()) event->setDescription(description->getChars());
    } else {
        event->setDescription(eventNameOf(first).getChars());
    }
    if (request.hasRange) {
        batch.eraseRange(level, track.start, track.end - track.start, false, nullptr);
    } else {
        for (MEvent* bounced : track.bounced) {
            bounced->setFlag(MEvent::lockedForOthersFlag, false);
            batch.removeEvent(bounced, level, false);
        }
    }
    batch.insertEvent(event, level, false);
}

void PBounceFunctions::rollBack(PPool* pool) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    for (Made& entry : made) {
        entry.clip->retain();
        pool->removeMediaDescriptor(entry.clip);
        entry.clip->release();
        if (files) files->deleteFile(entry.file.get());
    }
    made.clear();
}

// ---- Freeze Edits ----------------------------------------------------------------------------

bool PBounceFunctions::freezeEdits() {
    std::vector<PAudioClip*> clips;
    for (const PAudioEditRequest::Target& target : request.targets) {
        auto* event = dynamic_cast<MAudioEvent*>(target.event);
        PAudioClip* clip = event ? event->getClip() : nullptr;
        if (!clip || event->hasFlag(MEvent::lockedForOthersFlag) || !clip->hasEditHistory()) continue;
        if (std::find(clips.begin(), clips.end(), clip) != clips.end()) continue;
        if (request.query) return true;
        clips.push_back(clip);
    }
    if (request.query || clips.empty()) return false;
    return freezeClips(clips);
}

namespace {

bool sharesItsFile(PAudioClip* clip) {
    PPool* pool = clip->getPool();
    FPath* file = clip->getFile(0);
    if (!pool || !file) return false;
    std::vector<PMediaDescriptor*> sharing;
    pool->collectDescriptorsOfFile(file, sharing);
    return std::any_of(sharing.begin(), sharing.end(), [clip](PMediaDescriptor* other) { return other != clip; });
}

}  // namespace

bool PBounceFunctions::freezeClips(const std::vector<PAudioClip*>& clips) {
    if (clips.empty()) return true;
    const bool shared = std::any_of(clips.begin(), clips.end(),
                                    [](PAudioClip* clip) { return clip->hasEditHistory() && sharesItsFile(clip); });
    bool newFiles = true;
    if (shared) {
        if (PAudioQuestion::ask(sharedFilesText, "New File", "Cancel") != 1) return false;
    } else {
        const char* question = clips.size() == 1 ? freezeOneQuestion : freezeQuestion;
        const int answer = PAudioQuestion::ask(question, "Replace", "New File", "Cancel");
        if (answer != 1 && answer != 2) return false;
        newFiles = answer == 2;
    }
    std::vector<PPool*> pools;
    bool frozen = true;
    {
        PEngineFileRelease release(true);
        for (PAudioClip* clip : clips) {
            if (!clip->hasEditHistory()) continue;
            if (!freezeClip(clip, newFiles)) {
                frozen = false;
                break;
            }
            if (PPool* pool = clip->getPool(); pool && std::find(pools.begin(), pools.end(), pool) == pools.end())
                pools.push_back(pool);
        }
    }
    for (PPool* pool : pools) pool->changed(0);
    return frozen;
}

// One clip's edits written out under a progress dialog the user may abort. A clip that
// could not be written keeps its edits and its file; the user hears of it unless he gave up.
bool PBounceFunctions::freezeClip(PAudioClip* clip, bool newFile) {
    const char* name = clip->getNameText().getChars() ? clip->getNameText().getChars() : "";
    PPoolProgressTarget progress(flatteningTitle, name);
    progress.beginUse();
    const bool frozen = clip->freezeEdits(newFile ? PMediaDescriptor::freezeToNewFile : 0, nullptr, &progress);
    progress.endUse();
    if (frozen || progress.wasAborted()) return frozen;
    char text[1024];
    std::snprintf(text, sizeof text, freezeFailedText, name);
    PAudioQuestion::alert(text);
    return false;
}
