#include "zspinterfaces/AFxCrashLabels.h"

#include "storage/FCrashLog.h"
#include "zspdll/PluginCallGuard.h"

#include <atomic>
#include <cstring>

namespace {

struct Label {
    // Published last when an entry is filled, cleared first when it goes.
    std::atomic<const ZspEffect*> record { nullptr };
    char name[FCrashLog::runningNameCapacity] {};
    char key[FCrashLog::runningIdCapacity] {};
};

Label labels[AFxCrashLabels::capacity];

void copyCut(char* target, std::size_t capacity, const char* source) {
    if (capacity == 0) return;
    std::size_t length = 0;
    while (length + 1 < capacity && source[length] != '\0') ++length;
    std::memcpy(target, source, length);
    target[length] = '\0';
}

// The crash log's question, in its handler: what this thread runs now.
bool readRunningPlugin(char* name, std::size_t nameCapacity, char* key, std::size_t keyCapacity) {
    const ZspEffect* running = zsp::PluginCallGuard::running();
    return running != nullptr && AFxCrashLabels::find(running, name, nameCapacity, key, keyCapacity);
}

}  // namespace

void AFxCrashLabels::install() {
    FCrashLog::setRunningReader(&readRunningPlugin);
    FCrashLog::setFaultFilter(&zsp::PluginCallGuard::recoverIfGuarded);
}

void AFxCrashLabels::remove() {
    FCrashLog::setFaultFilter(nullptr);
    FCrashLog::setRunningReader(nullptr);
}

void AFxCrashLabels::add(const ZspEffect* record, const std::string& name, const std::string& key) {
    if (record == nullptr) return;
    drop(record);
    for (Label& label : labels) {
        if (label.record.load(std::memory_order_relaxed) != nullptr) continue;
        copyCut(label.name, sizeof label.name, name.c_str());
        copyCut(label.key, sizeof label.key, key.c_str());
        label.record.store(record, std::memory_order_release);
        return;
    }
}

void AFxCrashLabels::drop(const ZspEffect* record) {
    for (Label& label : labels)
        if (label.record.load(std::memory_order_relaxed) == record)
            label.record.store(nullptr, std::memory_order_release);
}

bool AFxCrashLabels::find(const ZspEffect* record, char* name, std::size_t nameCapacity, char* key,
                          std::size_t keyCapacity) {
    if (record == nullptr) return false;
    for (const Label& label : labels) {
        if (label.record.load(std::memory_order_acquire) != record) continue;
        copyCut(name, nameCapacity, label.name);
        copyCut(key, keyCapacity, label.key);
        return true;
    }
    return false;
}
