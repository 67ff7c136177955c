#include "zspinterfaces/AFxWarnings.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex sinkLock;
AFxWarnings::Sink currentSink;

}  // namespace

void AFxWarnings::report(const std::string& line) {
    std::lock_guard<std::mutex> hold(sinkLock);
    if (currentSink)
        currentSink(line);
    else
        std::fprintf(stderr, "tarvex: %s\n", line.c_str());
}

AFxWarnings::Sink AFxWarnings::setSink(Sink sink) {
    std::lock_guard<std::mutex> hold(sinkLock);
    return std::exchange(currentSink, std::move(sink));
}
