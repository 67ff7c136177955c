#include "audio/MFadeRenderJob.h"

#include "audio/PAudioClip.h"
#include "engine/MRoot.h"

#include "audio/MFadeModifier.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "collect/FClass.h"
#include "collect/FJobThread.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MFadeRenderJob, FThreadShared, 0)

MFadeRenderJob::MFadeRenderJob(bool queued) : counted(queued) {
    if (queued)
        liveJobs.fetch_add(1, std::memory_order_acq_rel);
    else
        addState(synchronous);
}

MFadeRenderJob::~MFadeRenderJob() {
    if (outputOpen && output) output->close();
    if (counted) liveJobs.fetch_sub(1, std::memory_order_acq_rel);
}

AudioFile* MFadeRenderJob::getOutputFile() const {
    return output ? output->asAudioFile() : nullptr;
}

void MFadeRenderJob::setOutput(AudioStream* stream, bool open) {
    output.reset(stream);
    outputOpen = stream != nullptr && open;
}

bool MFadeRenderJob::takeOutputOpen() {
    const bool wasOpen = outputOpen;
    outputOpen = false;
    return wasOpen;
}

void MFadeRenderJob::stop() {
    std::uint16_t current = getState();
    while ((current & finished) == 0 &&
           !state.compare_exchange_weak(current, static_cast<std::uint16_t>(current | stopped)))
        ;
}

bool MFadeRenderJob::queue(MFadeRenderJob* job) {
    FJobThread* thread = FJobThread::getGlobal();
    if (thread == nullptr) return false;
    job->retain();
    if (thread->addJob(job, nullptr)) return true;
    job->release();
    return false;
}

void MFadeRenderJob::run(void*) {
    if (hasState(stopped) || !output || !render() || hasState(stopped)) {
        fail();
        return;
    }
    addState(finished);
    if (getOutputFile()) MFadeModifier::get().enqueue(this);
}

void MFadeRenderJob::finish() {
    addState(released);
    release();
}

void MFadeRenderJob::fail() {
    addState(stopped);
    if (hasState(synchronous)) return;
    if (AudioFile* file = getOutputFile()) {
        if (takeOutputOpen()) file->close();
        MFadeModifier::get().queueFileForDeletion(file);
    }
    leaveJobList();
    // What the job holds of the project is let go of on the GUI thread.
    MFadeModifier::get().enqueue(this);
}

void MFadeRenderJob::abandon() {
    addState(released);
    fail();
}

AudioStream* MFadeRenderJob::renderAtOnce(bool inMemory) {
    if (length <= 0) return nullptr;
    if (inMemory)
        setOutput(makeMemoryOutput(), false);
    else
        setOutput(makeTemporaryFile(), true);
    if (!output || !render() || hasState(stopped) || output->getLength() < length) {
        addState(stopped);
        return nullptr;
    }
    if (AudioFile* file = getOutputFile()) file->markDeleteOnDestroy();
    output->retain();
    return output.get();
}

void MFadeRenderJob::useFloatFrames(AudioAccessor& accessor) {
    accessor.setSampleType(AudioStream::floatSamples);
    accessor.setBitsPerSample(32);
    accessor.setChannelLayout(AudioStream::interleaved);
}
