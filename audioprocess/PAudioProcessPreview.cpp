// The preview of a process: passes of the block loop on the thread "Audio Process
// Preview" into the preview player, with the settings handed over by the GUI thread.

#include "audio/PAudioClip.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioStreamPlayer.h"
#include "audioprocess/PAudioPreviewThread.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioRunState.h"
#include "collect/FSharedHolder.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds stopPoll { 10 };

}  // namespace

bool PAudioProcess::startPreview() {
    if (source == nullptr) return false;
    // A preview that ended has still to be collected.
    if (previewThread) {
        previewThread->waitForExit(-1);
        previewThread.reset();
    }
    PAudioRunState::previewRunning = true;
    PAudioRunState::cancelRequested = false;
    previewThread = std::make_unique<PAudioPreviewThread>(this);
    previewThread->setPriority(FThread::normalPriority);
    if (previewThread->start(previewThreadName) || previewThread->hasHandle()) return true;
    previewThread.reset();
    PAudioRunState::previewRunning = false;
    return false;
}

bool PAudioProcess::waitForPreview(int milliseconds) {
    if (!previewThread) return true;
    if (!previewThread->waitForExit(milliseconds)) return false;
    previewThread.reset();
    return true;
}

void PAudioProcess::runPreview(int) {
    PAudioRunState::previewRunning = true;
    previewLoop();
    PAudioRunState::previewRunning = false;
    PAudioRunState::processingActive = false;
}

void PAudioProcess::previewLoop() {
    AudioCluster* cluster = source ? source->getAudioCluster() : nullptr;
    if (cluster == nullptr) return;
    const FSharedHolder<AudioStreamPlayer> player(
        new AudioStreamPlayer(cluster->getSampleRate(), cluster->getChannelCount()));
    preAnalysis.reset(createPreAnalysis());
    if (!runPreAnalysis() || PAudioRunState::cancelRequested) {
        preAnalysis.reset();
        return;
    }
    resultLength = 0;
    const FSharedHolder<AudioAccessor> reader(new AudioAccessor(cluster, 0, false));
    const FSharedHolder<AudioAccessor> writer(new AudioAccessor(player.get(), AudioAccessor::writeAccess, false));
    if (reader->isValid() && writer->isValid()) {
        prepareFloatAccessor(reader.get());
        prepareFloatAccessor(writer.get());
        bool passed = true;
        while (passed && PAudioRunState::previewRunning && !PAudioRunState::cancelRequested) {
            if (!requestValueTest()) break;
            passed = processRange(reader.get(), writer.get());
        }
        // A stopped preview goes quiet at once instead of playing out what is buffered.
        if (PAudioRunState::cancelRequested) player->abort();
    }
    preAnalysis.reset();
}

// ---- Value test hand-over -------------------------------------------------------------------

void PAudioProcess::setValueTest(ValueTest test) {
    const std::lock_guard<std::mutex> held(valueTestLock);
    valueTest = std::move(test);
}

bool PAudioProcess::requestValueTest() {
    std::unique_lock<std::mutex> held(valueTestLock);
    if (!valueTest) return true;
    valueTestPending = true;
    while (valueTestPending && !PAudioRunState::cancelRequested) valueTestServed.wait_for(held, stopPoll);
    if (valueTestPending) {
        valueTestPending = false;
        return false;
    }
    return valueTestAnswer;
}

void PAudioProcess::serveValueTest() {
    ValueTest test;
    {
        const std::lock_guard<std::mutex> held(valueTestLock);
        if (!valueTestPending) return;
        test = valueTest;
    }
    const bool answer = !test || test();
    {
        const std::lock_guard<std::mutex> held(valueTestLock);
        valueTestAnswer = answer;
        valueTestPending = false;
    }
    valueTestServed.notify_all();
}
