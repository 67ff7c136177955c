#include "audio/PImageWorkerThread.h"

#include "audio/PAudioImage.h"
#include "audio/PImageJob.h"
#include "collect/FClass.h"
#include "collect/FJobThread.h"

#include <cstdint>

TARVEX_DEFINE_CLASS_NO_FACTORY(PImageWorkerThread, CmObject, 0)

namespace {

PImageWorkerThread* theBuilder = nullptr;
CmObject* followedTransport = nullptr;
PImageWorkerThread::RunStateQuery followedRunState = nullptr;

}  // namespace

PImageWorkerThread* PImageWorkerThread::instance() {
    return theBuilder;
}

PImageWorkerThread* PImageWorkerThread::create() {
    if (theBuilder == nullptr) theBuilder = new PImageWorkerThread();
    return theBuilder;
}

void PImageWorkerThread::shutDown() {
    delete theBuilder;
    theBuilder = nullptr;
}

void PImageWorkerThread::setTransport(CmObject* transport, RunStateQuery query) {
    followedTransport = transport;
    followedRunState = query;
}

PImageWorkerThread::PImageWorkerThread()
    : jobThread(new FJobThread(false)), transport(followedTransport), runState(followedRunState) {
    if (transport != nullptr) {
        transport->addDependent(this);
        update(transport, 0);
    }
}

PImageWorkerThread::~PImageWorkerThread() {
    if (transport != nullptr) transport->removeDependent(this);
    jobThread->stop();
    // The jobs that ended last handed their images to the GUI thread, which may never
    // come to them now that the program ends.
    PAudioImage::releaseAwaiting();
}

bool PImageWorkerThread::addJob(PAudioImage* image, int code) {
    auto* job = new PImageJob(image, this);
    FLockHolder holder(lock);
    if (throttled) {
        ++permits;
        jobThread->resume();
    }
    if (jobThread->addJob(job, reinterpret_cast<void*>(static_cast<std::intptr_t>(code)))) return true;
    job->finish();
    return false;
}

void PImageWorkerThread::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || sender != transport) return;
    if (message == transportDestroyed) {
        transport->removeDependent(this);
        transport = nullptr;
        if (theBuilder == this) shutDown();
        return;
    }
    setThrottled(runState != nullptr && runState(transport) == runStateStarted);
}

void PImageWorkerThread::setThrottled(bool on) {
    FLockHolder holder(lock);
    throttled = on;
    permits = 0;
    if (on)
        jobThread->pause();
    else
        jobThread->resume();
}

bool PImageWorkerThread::isThrottled() {
    FLockHolder holder(lock);
    return throttled;
}

void PImageWorkerThread::jobStarting() {
    FLockHolder holder(lock);
    if (!throttled) return;
    if (permits > 0) --permits;
    if (permits == 0) jobThread->pause();
}
