#include "collect/FThreadStopwatch.h"

#include "collect/FClock.h"

#include <cassert>
#include <sys/resource.h>

FThreadStopwatch::FThreadStopwatch(const char* name) : name(name), thread(pthread_self()) {
    restart();
}

void FThreadStopwatch::readThreadTimes(std::int64_t* user, std::int64_t* kernel) {
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    *user = static_cast<std::int64_t>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
    *kernel = static_cast<std::int64_t>(usage.ru_stime.tv_sec) * 1000000 + usage.ru_stime.tv_usec;
}

void FThreadStopwatch::restart() {
    assert(pthread_equal(thread, pthread_self()) != 0);
    readThreadTimes(&userStart, &kernelStart);
    clockStart = readMonotonicNanoseconds() / 1000;
}

std::int64_t FThreadStopwatch::elapsed() const {
    return readMonotonicNanoseconds() / 1000 - clockStart;
}

std::int64_t FThreadStopwatch::cpuTime() const {
    assert(pthread_equal(thread, pthread_self()) != 0);
    std::int64_t user = 0, kernel = 0;
    readThreadTimes(&user, &kernel);
    return (user - userStart) + (kernel - kernelStart);
}

std::int64_t FThreadStopwatch::userTime() const {
    assert(pthread_equal(thread, pthread_self()) != 0);
    std::int64_t user = 0, kernel = 0;
    readThreadTimes(&user, &kernel);
    return user - userStart;
}
