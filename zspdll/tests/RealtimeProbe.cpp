#include "RealtimeProbe.h"

#include "zspdll/RealtimeScope.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocationCount { 0 };
std::atomic<long> lockCount { 0 };
}  // namespace

#if !defined(__SANITIZE_THREAD__)

// Allocations go on to the address sanitizer's interceptors where its run-time is linked
// in (the test sources themselves may be compiled without its checks, so this is asked
// of the linker, not of the compiler), else to the C library's own entry points; locks
// to whatever the dynamic linker finds next.
extern "C" {
void* __interceptor_malloc(std::size_t size) __attribute__((weak));
void* __interceptor_calloc(std::size_t count, std::size_t size) __attribute__((weak));
void* __interceptor_realloc(void* pointer, std::size_t size) __attribute__((weak));
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}
#define NEXT_ALLOCATOR(name) (__interceptor_##name ? __interceptor_##name : __libc_##name)

namespace {

void countAllocation() {
    if (zsp::RealtimeScope::active()) allocationCount.fetch_add(1, std::memory_order_relaxed);
}

void countLock() {
    if (zsp::RealtimeScope::active()) lockCount.fetch_add(1, std::memory_order_relaxed);
}

// The next definition of a function after this program's, looked up on first use.
template <typename Function>
Function next(std::atomic<Function>& cache, const char* name) {
    Function function = cache.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        cache.store(function, std::memory_order_release);
    }
    return function;
}

using MutexLock = int (*)(pthread_mutex_t*);
using RwLock = int (*)(pthread_rwlock_t*);
std::atomic<MutexLock> nextMutexLock { nullptr };
std::atomic<RwLock> nextReadLock { nullptr };
std::atomic<RwLock> nextWriteLock { nullptr };

void* allocate(std::size_t size) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    countAllocation();
    return NEXT_ALLOCATOR(malloc)(size);
}

void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return NEXT_ALLOCATOR(calloc)(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    countAllocation();
    return NEXT_ALLOCATOR(realloc)(pointer, size);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    countLock();
    return next(nextMutexLock, "pthread_mutex_lock")(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
    countLock();
    return next(nextReadLock, "pthread_rwlock_rdlock")(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    countLock();
    return next(nextWriteLock, "pthread_rwlock_wrlock")(lock);
}
}

// operator new goes through malloc above, also where the sanitizer would take it.
void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

#endif

namespace zsp::test::RealtimeProbe {

bool available() {
#if defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

long allocations() {
    return allocationCount.load();
}

long locks() {
    return lockCount.load();
}

void reset() {
    allocationCount = 0;
    lockCount = 0;
}

}  // namespace zsp::test::RealtimeProbe
