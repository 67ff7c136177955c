#pragma once

// The program-wide list of the foreign (LV2) plug-ins the host offers, kept in name
// order without regard to case. Discovery lists the installed LV2 plug-ins with one or
// two audio inputs and as many outputs, that the host can run, and whose names are not
// on an exclusion list. Everything here runs on the GUI thread.

#include <string>
#include <vector>

class Lv2Plugin;
struct Lv2ClassId;

class Lv2PluginList {
public:
    // Plug-ins scanned at most.
    static constexpr int scanLimit = 1000;
    static constexpr std::size_t normalisedLength = 99;

    Lv2PluginList() = delete;

    // Lists the installed plug-ins; null exclusions means the built-in list. The number
    // added (also kept as the count of the last enumeration).
    static int enumerate(const std::vector<std::string>* exclusions = nullptr);
    // False when the class identifier is listed already.
    static bool add(const Lv2ClassId& classId, const std::string& name, int inputs, int outputs,
                    const std::string& path = {}, const std::string& uri = {});
    static bool remove(const Lv2ClassId& classId);
    static Lv2Plugin* find(const Lv2ClassId& classId);
    // Null beyond the end; the index counts as a 16-bit number.
    static Lv2Plugin* entry(int index);
    static int size();
    static void clear();
    static int getEnumeratedCount();

    // The name as the exclusion list compares it: blanks, '-', '.' and characters 123 to
    // 255 left out, at most 99 kept.
    static std::string normalise(const std::string& name);
    static bool isExcluded(const std::string& name, const std::vector<std::string>& exclusions);
    static const std::vector<std::string>& builtInExclusions();
};
