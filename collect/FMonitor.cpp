#include "collect/FMonitor.h"

#include <cerrno>

FMonitor::FMonitor() {
    pthread_mutex_init(&mutex, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Timed waits must not stretch or shrink when the wall clock is set.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

FMonitor::~FMonitor() {
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

timespec FMonitor::deadlineAfter(int milliseconds) {
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (milliseconds <= 0) return deadline;
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

void FMonitor::lock() {
    pthread_mutex_lock(&mutex);
}

void FMonitor::unlock() {
    pthread_mutex_unlock(&mutex);
}

void FMonitor::wait() {
    pthread_cond_wait(&condition, &mutex);
}

bool FMonitor::waitUntil(const timespec& deadline) {
    return pthread_cond_timedwait(&condition, &mutex, &deadline) != ETIMEDOUT;
}

void FMonitor::wakeOne() {
    pthread_cond_signal(&condition);
}

void FMonitor::wakeAll() {
    pthread_cond_broadcast(&condition);
}
