#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/ASampleBufferPool.h"
#include "collect/FLightSemaphore.h"
#include "zspdll/VE.h"

#include <chrono>

namespace {

std::int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// On the engine's audio thread, once per block, with the processing lock held.
bool AOperatorContainer::processBlock() {
    preProcess();
    if (extraSlices == 0) {
        processAllInOneSlice();
    } else if (order != nullptr) {
        processSlice(0, nullptr, &chainSemaphores[1]);
        chainSemaphores[0].wait();
    }
    clearAllInputs();
    return true;
}

void AOperatorContainer::preProcess() {
    const int submixers = graphSettings().submixerCount();
    if (submixers > 0) VE_processSubmixer(0, submixers - 1, graphSettings().blockFrames());
}

void AOperatorContainer::processAllInOneSlice() {
    for (AOperator* op = order; op != nullptr; op = op->nextInOrder) {
        if (op->isEngineFed() || !op->isProcessing()) continue;
        op->selectSlice(0);
        op->process(0);
    }
}

// Inputs add up what their outputs write, so every block starts from silence.
void AOperatorContainer::clearAllInputs() {
    for (AOperator* op = order; op != nullptr; op = op->nextInOrder) op->clearInputs();
}

// Thread k runs slice k of every operator, each only after thread k-1 finished it. While
// the first 3 % of a slice's time lasts, finished operators are handed on in one batch.
bool AOperatorContainer::processSlice(int slice, FLightSemaphore* own, FLightSemaphore* next) {
    std::int64_t deadline = nowMicroseconds() + graphSettings().pipeliningBudget;
    bool batching = true;
    int pending = 1;
    for (AOperator* op = order; op != nullptr; op = op->nextInOrder) {
        if (own != nullptr && op != order) own->wait();
        if (!op->isEngineFed() && op->isProcessing()) {
            op->selectSlice(slice);
            op->process(slice);
        }
        if (next == nullptr) continue;
        if (!batching || op->nextInOrder == nullptr || nowMicroseconds() > deadline) {
            next->signal(pending);
            pending = 1;
            batching = false;
        } else {
            ++pending;
        }
    }
    return true;
}

// A resume that ends the last suspend reads the engine's block size, rate and the mixer's
// multiprocessing switch, and reinstalls the hook.
void AOperatorContainer::reconfigure() {
    AGraphSettings& settings = graphSettings();
    const AGraphEnvironment& environment = AGraphEnvironment::current();
    const int slices = environment.multiprocessing() ? workerCount + 1 : 1;
    std::int32_t rate = static_cast<std::int32_t>(AGraphSettings::startSampleRate);
    VE_getSampleRates(&rate, 0);
    settings.sampleRate = rate > 0 ? rate : AGraphSettings::startSampleRate;
    settings.inverseSampleRate = 1.0 / settings.sampleRate;
    settings.groupChannels = environment.groupChannelCount();
    settings.otherSubmixers = environment.otherSubmixerCount();
    const int length = VE_getBlockSize() / slices;
    if (length != settings.sliceLength || slices - 1 != extraSlices) {
        settings.sliceCount = slices;
        settings.sliceLength = length;
        extraSlices = slices - 1;
        reallocateShared();
        for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->allocateBuffers();
    }
    settings.pipeliningBudget = static_cast<std::int64_t>(settings.sliceLength * 30000.0 / settings.sampleRate);
    settings.sliceDuration = static_cast<std::int64_t>(settings.sliceLength * 1000000.0 / settings.sampleRate);
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->resume();
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->prepareBuffers();
    refreshMasterSection();
    routeSendEffects();
    rebuildOrder();
    VE_setExternalProcess(operatorGraphProcess);
    settings.engineThreadPriority = AGraphSettings::unknownPriority;
}

void AOperatorContainer::reallocateShared() {
    AGraphSettings& settings = graphSettings();
    ASampleBufferPool::freeSamples(settings.silentInputBuffer);
    ASampleBufferPool::freeSamples(settings.discardOutputBuffer);
    settings.silentInputBuffer = ASampleBufferPool::allocateSamples(settings.blockFrames());
    settings.discardOutputBuffer = ASampleBufferPool::allocateSamples(settings.blockFrames());
    for (float* buffer : { settings.silentInputBuffer, settings.discardOutputBuffer })
        if (buffer != nullptr) std::fill_n(buffer, settings.blockFrames(), 0.0f);
}
