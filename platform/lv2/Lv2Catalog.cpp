#include "platform/lv2/Lv2Catalog.h"

#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

Lv2World::Lv2World() : world(lilv_world_new()) {
    lilv_world_load_all(world);
    audioPort = lilv_new_uri(world, LV2_CORE__AudioPort);
    controlPort = lilv_new_uri(world, LV2_CORE__ControlPort);
    inputPort = lilv_new_uri(world, LV2_CORE__InputPort);
    outputPort = lilv_new_uri(world, LV2_CORE__OutputPort);
    connectionOptional = lilv_new_uri(world, LV2_CORE__connectionOptional);
    toggled = lilv_new_uri(world, LV2_CORE__toggled);
    integer = lilv_new_uri(world, LV2_CORE__integer);
    x11Ui = lilv_new_uri(world, LV2_UI__X11UI);
}

Lv2World::~Lv2World() {
    for (LilvNode* node :
         { audioPort, controlPort, inputPort, outputPort, connectionOptional, toggled, integer, x11Ui })
        lilv_node_free(node);
    lilv_world_free(world);
}

namespace {

std::string lv2CatalogFilePath(const LilvNode* uri) {
    if (uri == nullptr) return {};
    char* path = lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr);
    if (path == nullptr) return {};
    std::string text(path);
    lilv_free(path);
    return text;
}

std::string lv2CatalogText(LilvNode* node) {
    std::string text = node != nullptr ? lilv_node_as_string(node) : "";
    lilv_node_free(node);
    return text;
}

float lv2CatalogNumber(LilvNode* node, float otherwise) {
    const float value = node != nullptr && lilv_node_is_float(node) ? lilv_node_as_float(node)
                        : node != nullptr && lilv_node_is_int(node) ? static_cast<float>(lilv_node_as_int(node))
                                                                    : otherwise;
    lilv_node_free(node);
    return std::isfinite(value) ? value : otherwise;
}

bool lv2CatalogRequiresOnlyOffered(const LilvPlugin* plugin) {
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    bool offered = true;
    LILV_FOREACH(nodes, i, required) {
        const char* feature = lilv_node_as_uri(lilv_nodes_get(required, i));
        bool known = false;
        for (const char* uri : Lv2Catalog::offeredFeatures()) known = known || std::strcmp(uri, feature) == 0;
        offered = offered && known;
    }
    lilv_nodes_free(required);
    return offered;
}

Lv2ControlPort lv2CatalogControl(const Lv2World& lv2, const LilvPlugin* plugin, const LilvPort* port, int index) {
    Lv2ControlPort control;
    control.portIndex = index;
    control.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    control.name = lv2CatalogText(lilv_port_get_name(plugin, port));
    LilvNode *defaultNode = nullptr, *minimumNode = nullptr, *maximumNode = nullptr;
    lilv_port_get_range(plugin, port, &defaultNode, &minimumNode, &maximumNode);
    control.minimum = lv2CatalogNumber(minimumNode, 0.0f);
    control.maximum = lv2CatalogNumber(maximumNode, 1.0f);
    if (!(control.maximum > control.minimum)) control.maximum = control.minimum + 1.0f;
    control.defaultValue = lv2CatalogNumber(defaultNode, control.minimum);
    if (control.defaultValue < control.minimum || control.defaultValue > control.maximum)
        control.defaultValue = control.minimum;
    control.toggled = lilv_port_has_property(plugin, port, lv2.toggled);
    control.integer = lilv_port_has_property(plugin, port, lv2.integer);
    return control;
}

// Sorts the ports into the kinds the host runs; false when one it must connect is of a
// kind it does not know.
bool lv2CatalogReadPorts(const Lv2World& lv2, const LilvPlugin* plugin, Lv2PluginInfo& info) {
    bool known = true;
    info.portCount = static_cast<int>(lilv_plugin_get_num_ports(plugin));
    for (int index = 0; index < info.portCount; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<std::uint32_t>(index));
        const bool input = lilv_port_is_a(plugin, port, lv2.inputPort);
        const bool output = lilv_port_is_a(plugin, port, lv2.outputPort);
        if (lilv_port_is_a(plugin, port, lv2.audioPort) && (input || output))
            (input ? info.audioInputPorts : info.audioOutputPorts).push_back(index);
        else if (lilv_port_is_a(plugin, port, lv2.controlPort) && input)
            info.controls.push_back(lv2CatalogControl(lv2, plugin, port, index));
        else if (lilv_port_is_a(plugin, port, lv2.controlPort) && output)
            info.controlOutputPorts.push_back(index);
        else if (lilv_port_has_property(plugin, port, lv2.connectionOptional))
            info.optionalPorts.push_back(index);
        else
            known = false;
    }
    return known;
}

void lv2CatalogReadUi(const Lv2World& lv2, const LilvPlugin* plugin, Lv2PluginInfo& info) {
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    LILV_FOREACH(uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        if (!lilv_ui_is_a(ui, lv2.x11Ui)) continue;
        info.x11UiUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
        info.x11UiLibraryPath = lv2CatalogFilePath(lilv_ui_get_binary_uri(ui));
        info.x11UiBundlePath = lv2CatalogFilePath(lilv_ui_get_bundle_uri(ui));
        break;
    }
    lilv_uis_free(uis);
}

Lv2PluginInfo lv2CatalogDescribe(const Lv2World& lv2, const LilvPlugin* plugin) {
    Lv2PluginInfo info;
    info.uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
    info.classId = Lv2ClassId::fromUri(info.uri);
    info.name = lv2CatalogText(lilv_plugin_get_name(plugin));
    info.maker = lv2CatalogText(lilv_plugin_get_author_name(plugin));
    if (const LilvPluginClass* kind = lilv_plugin_get_class(plugin))
        if (const LilvNode* label = lilv_plugin_class_get_label(kind)) info.category = lilv_node_as_string(label);
    info.bundlePath = lv2CatalogFilePath(lilv_plugin_get_bundle_uri(plugin));
    info.libraryPath = lv2CatalogFilePath(lilv_plugin_get_library_uri(plugin));
    const bool portsKnown = lv2CatalogReadPorts(lv2, plugin, info);
    info.hostable = portsKnown && !info.libraryPath.empty() && lv2CatalogRequiresOnlyOffered(plugin);
    lv2CatalogReadUi(lv2, plugin, info);
    return info;
}

}  // namespace

Lv2Catalog::Lv2Catalog() : world(std::make_shared<Lv2World>()) {
}

Lv2Catalog::~Lv2Catalog() = default;

const std::vector<Lv2PluginInfo>& Lv2Catalog::plugins() const {
    const std::lock_guard lock(guard);
    if (listed) return list;
    const LilvPlugins* all = lilv_world_get_all_plugins(world->world);
    LILV_FOREACH(plugins, i, all) {
        const LilvPlugin* plugin = lilv_plugins_get(all, i);
        const std::string uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
        if (std::any_of(list.begin(), list.end(), [&uri](const Lv2PluginInfo& info) { return info.uri == uri; }))
            continue;
        const auto known = described.find(uri);
        list.push_back(known != described.end() ? known->second : lv2CatalogDescribe(*world, plugin));
    }
    listed = true;
    return list;
}

const Lv2PluginInfo* Lv2Catalog::find(const Lv2ClassId& classId) const {
    const std::lock_guard lock(guard);
    if (listed) {
        for (const Lv2PluginInfo& plugin : list)
            if (plugin.classId == classId) return &plugin;
        return nullptr;
    }
    for (const auto& [uri, plugin] : described)
        if (plugin.classId == classId) return &plugin;
    // The identifier comes from the URI, which the manifests give without the description.
    const LilvPlugins* all = lilv_world_get_all_plugins(world->world);
    LILV_FOREACH(plugins, i, all) {
        const LilvPlugin* plugin = lilv_plugins_get(all, i);
        const std::string uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
        if (Lv2ClassId::fromUri(uri) == classId)
            return &described.emplace(uri, lv2CatalogDescribe(*world, plugin)).first->second;
    }
    return nullptr;
}

const Lv2PluginInfo* Lv2Catalog::find(const std::string& uri) const {
    const std::lock_guard lock(guard);
    if (listed) {
        for (const Lv2PluginInfo& plugin : list)
            if (plugin.uri == uri) return &plugin;
        return nullptr;
    }
    if (const auto known = described.find(uri); known != described.end()) return &known->second;
    LilvNode* node = lilv_new_uri(world->world, uri.c_str());
    const LilvPlugin* plugin =
        node != nullptr ? lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world->world), node) : nullptr;
    lilv_node_free(node);
    return plugin != nullptr ? &described.emplace(uri, lv2CatalogDescribe(*world, plugin)).first->second : nullptr;
}

std::unique_ptr<Lv2Instance> Lv2Catalog::instantiate(const Lv2PluginInfo& plugin, double sampleRate,
                                                     int maxBlock) const {
    if (!plugin.hostable || sampleRate <= 0.0 || maxBlock <= 0 || plugin.audioInputs() > Lv2Instance::maxChannels ||
        plugin.audioOutputs() > Lv2Instance::maxChannels)
        return nullptr;
    auto instance = std::make_unique<Lv2Instance>(world, plugin, sampleRate, maxBlock);
    return instance->isValid() ? std::move(instance) : nullptr;
}

const std::vector<const char*>& Lv2Catalog::offeredFeatures() {
    // hardRTCapable is a promise of the plug-in's, which some list as required; it asks
    // nothing of the host.
    static const std::vector<const char*> features { LV2_URID__map,        LV2_URID__unmap,
                                                     LV2_OPTIONS__options, LV2_BUF_SIZE__boundedBlockLength,
                                                     LV2_CORE__isLive,     LV2_CORE__hardRTCapable };
    return features;
}
