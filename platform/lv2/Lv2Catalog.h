#pragma once

// The LV2 plug-ins installed on the machine: those in the folders LV2_PATH names when
// it is set (an empty LV2_PATH names none), else in the system's LV2 folders. A URI
// found in two bundles is listed once. Making a catalog reads every bundle's
// description; keep it while plug-ins it made run.

#include "platform/lv2/Lv2PluginInfo.h"

#include <memory>
#include <vector>

class Lv2Instance;
struct Lv2World;

class Lv2Catalog {
public:
    Lv2Catalog();
    ~Lv2Catalog();
    Lv2Catalog(const Lv2Catalog&) = delete;
    Lv2Catalog& operator=(const Lv2Catalog&) = delete;

    // In the order the LV2 library lists them.
    const std::vector<Lv2PluginInfo>& plugins() const { return list; }
    const Lv2PluginInfo* find(const Lv2ClassId& classId) const;
    const Lv2PluginInfo* find(const std::string& uri) const;

    // A running plug-in at a sample rate, run in blocks of at most maxBlock frames; null
    // when it is not hostable or will not start.
    std::unique_ptr<Lv2Instance> instantiate(const Lv2PluginInfo& plugin, double sampleRate, int maxBlock) const;

    // The features offered to plug-ins, as URIs.
    static const std::vector<const char*>& offeredFeatures();

private:
    std::shared_ptr<Lv2World> world;
    std::vector<Lv2PluginInfo> list;
};
