#include "zspdll/VeCallLog.h"

#include <cassert>
#include <thread>

namespace zsp {

std::atomic<VeCallLog*> VeCallLog::installed { nullptr };
std::atomic<int> VeCallLog::recorders { 0 };

std::int64_t VeCallLog::Call::integer(std::size_t index) const {
    if (index >= arguments.size()) return 0;
    if (const auto* value = std::get_if<std::int64_t>(&arguments[index])) return *value;
    return 0;
}

double VeCallLog::Call::real(std::size_t index) const {
    if (index >= arguments.size()) return 0.0;
    if (const auto* value = std::get_if<double>(&arguments[index])) return *value;
    return 0.0;
}

std::string VeCallLog::Call::text(std::size_t index) const {
    if (index >= arguments.size()) return {};
    if (const auto* value = std::get_if<std::string>(&arguments[index])) return *value;
    return {};
}

VeCallLog::VeCallLog() {
    VeCallLog* none = nullptr;
    [[maybe_unused]] const bool first = installed.compare_exchange_strong(none, this);
    assert(first && "one call log at a time");
}

VeCallLog::~VeCallLog() {
    VeCallLog* self = this;
    installed.compare_exchange_strong(self, nullptr);
    // A thread that found the log before it was taken away may still be writing to it.
    while (recorders.load() != 0) std::this_thread::yield();
}

void VeCallLog::record(const char* name, std::vector<Argument> arguments) {
    recorders.fetch_add(1);
    if (VeCallLog* log = installed.load()) {
        std::lock_guard<std::mutex> hold(log->lock);
        log->entries.push_back(Call { name, std::move(arguments) });
    }
    recorders.fetch_sub(1);
}

std::vector<VeCallLog::Call> VeCallLog::calls() const {
    std::lock_guard<std::mutex> hold(lock);
    return entries;
}

std::vector<VeCallLog::Call> VeCallLog::callsTo(std::string_view name) const {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<Call> found;
    for (const Call& call : entries)
        if (call.name == name) found.push_back(call);
    return found;
}

void VeCallLog::clear() {
    std::lock_guard<std::mutex> hold(lock);
    entries.clear();
}

}  // namespace zsp
