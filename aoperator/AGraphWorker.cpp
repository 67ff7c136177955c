#include "aoperator/AGraphWorker.h"

#include "aoperator/AOperatorContainer.h"
#include "collect/FLightSemaphore.h"

AGraphWorker::AGraphWorker(AOperatorContainer* container, int slice, FLightSemaphore* own, FLightSemaphore* next,
                           const std::atomic<bool>* stop)
    : container(container), slice(slice), own(own), next(next), stop(stop) {
}

void AGraphWorker::run(void*) {
    for (;;) {
        own->wait();
        if (stop->load(std::memory_order_acquire)) return;
        if (next != nullptr) next->signal();
        container->joinBlock(slice);
    }
}
