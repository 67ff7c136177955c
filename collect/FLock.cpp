#include "collect/FLock.h"

FLock::FLock() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

FLock::~FLock() {
    pthread_mutex_destroy(&mutex);
}

void FLock::lock() {
    pthread_mutex_lock(&mutex);
}

void FLock::unlock() {
    pthread_mutex_unlock(&mutex);
}
