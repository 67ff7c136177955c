#pragma once

// The LV2 plug-ins installed on the machine: those in the folders LV2_PATH names when
// it is set (an empty LV2_PATH names none), else in the system's LV2 folders. A URI
// found in two bundles is listed once. Making a catalog reads the bundles' manifests; a
// plug-in's own description is read when it is first asked for, so finding one plug-in
// (a probe, an instance) costs its description alone, not those of a large package's
// hundred others. Keep the catalog while plug-ins it made run.

#include "platform/lv2/Lv2PluginInfo.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Lv2Instance;
struct Lv2World;

class Lv2Catalog {
public:
    Lv2Catalog();
    ~Lv2Catalog();
    Lv2Catalog(const Lv2Catalog&) = delete;
    Lv2Catalog& operator=(const Lv2Catalog&) = delete;

    // In the order the LV2 library lists them; the first call reads every description.
    const std::vector<Lv2PluginInfo>& plugins() const;
    // These read the description of the plug-in they find alone. What they answer stays
    // valid while the catalog lives.
    const Lv2PluginInfo* find(const Lv2ClassId& classId) const;
    const Lv2PluginInfo* find(const std::string& uri) const;

    // A running plug-in at a sample rate, run in blocks of at most maxBlock frames; null
    // when it is not hostable or will not start.
    std::unique_ptr<Lv2Instance> instantiate(const Lv2PluginInfo& plugin, double sampleRate, int maxBlock) const;

    // The features offered to plug-ins, as URIs.
    static const std::vector<const char*>& offeredFeatures();

private:
    std::shared_ptr<Lv2World> world;
    // Found one by one before the whole list was asked for, by URI; never emptied, since
    // instances point into it.
    mutable std::map<std::string, Lv2PluginInfo> described;
    mutable std::vector<Lv2PluginInfo> list;
    mutable bool listed { false };
    mutable std::mutex guard;
};
