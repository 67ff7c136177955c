#include "zspinterfaces/AFxWarnings.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex sinkLock;
AFxWarnings::Sink currentSink;
AFxWarnings::Sink alertSink;

}  // namespace

void AFxWarnings::report(const std::string& line) {
    std::lock_guard<std::mutex> hold(sinkLock);
    if (currentSink)
        currentSink(line);
    else
        std::fprintf(stderr, "tarvex: %s\n", line.c_str());
}

void AFxWarnings::alert(const std::string& text) {
    Sink sink;
    {
        std::lock_guard<std::mutex> hold(sinkLock);
        sink = alertSink;
    }
    // Outside the lock: an alert runs a modal loop, in which other warnings may come.
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "tarvex: %s\n", text.c_str());
}

AFxWarnings::Sink AFxWarnings::setAlertSink(Sink sink) {
    std::lock_guard<std::mutex> hold(sinkLock);
    return std::exchange(alertSink, std::move(sink));
}

AFxWarnings::Sink AFxWarnings::setSink(Sink sink) {
    std::lock_guard<std::mutex> hold(sinkLock);
    return std::exchange(currentSink, std::move(sink));
}
