#pragma once

// Joins the plug-in host to the crash log: the plug-in a faulting thread was running is
// named in the report and in the mark the next start reads (its name and plug-in key), and
// a fault inside a plug-in's process call goes to the engine's guard first, which takes it
// back (zsp::PluginCallGuard). The names live in a fixed table filled on the program's
// thread as instances are made and dropped; the fault handler reads it without locks.

#include <cstddef>
#include <string>

struct ZspEffect;

class AFxCrashLabels {
public:
    // Instances beyond this many at once go unnamed in a report.
    static constexpr int capacity = 512;

    AFxCrashLabels() = delete;

    // Hands the crash log the reader of the running plug-in and the guard's fault filter.
    static void install();
    static void remove();

    static void add(const ZspEffect* record, const std::string& name, const std::string& key);
    static void drop(const ZspEffect* record);
    // Signal-safe: the name and key of an instance's record, each cut to its capacity;
    // false for a record not in the table.
    static bool find(const ZspEffect* record, char* name, std::size_t nameCapacity, char* key, std::size_t keyCapacity);
};
