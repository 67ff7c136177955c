#include "aoperator/AGraphWorker.h"

#include "aoperator/AOperatorContainer.h"
#include "collect/FLightSemaphore.h"

AGraphWorker::AGraphWorker(AOperatorContainer* container, int slice, FLightSemaphore* own,
                           const std::atomic<bool>* stop)
    : container(container), slice(slice), own(own), stop(stop) {
}

void AGraphWorker::run(void*) {
    for (;;) {
        own->wait();
        if (stop->load(std::memory_order_acquire)) return;
        container->joinBlock(slice);
    }
}
