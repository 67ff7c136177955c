#include "aoperator/AGraphWorker.h"

#include "aoperator/AOperatorContainer.h"
#include "collect/FLightSemaphore.h"

AGraphWorker::AGraphWorker(AOperatorContainer* container, int index, FLightSemaphore* own, FLightSemaphore* next,
                           FLightSemaphore* done, const std::atomic<bool>* stop)
    : container(container), index(index), own(own), next(next), done(done), stop(stop) {
}

void AGraphWorker::run(void*) {
    for (;;) {
        own->wait();
        if (stop->load(std::memory_order_acquire)) return;
        container->processSlice(index, own, next);
        if (done != nullptr) done->signal();
    }
}
