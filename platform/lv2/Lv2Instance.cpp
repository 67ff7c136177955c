#include "platform/lv2/Lv2Instance.h"

#include "platform/lv2/Lv2World.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unordered_map>

// The features every instance is made with. URIDs are mapped under a lock: plug-ins
// map at instantiation and from their editors, never while they run.
struct Lv2Host {
    std::mutex uridLock;
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
    LV2_URID_Map map { this, &Lv2Host::mapUri };
    LV2_URID_Unmap unmap { this, &Lv2Host::unmapId };
    std::int32_t minBlock { 1 };
    std::int32_t maxBlock { 0 };
    float rate { 0.0f };
    LV2_Options_Option options[5] {};
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    LV2_Feature liveFeature { LV2_CORE__isLive, nullptr };
    const LV2_Feature* features[6] {
        &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, &liveFeature, nullptr
    };

    Lv2Host(double sampleRate, int block);

    LV2_URID idOf(const char* uri);
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapId(LV2_URID_Unmap_Handle handle, LV2_URID id);
};

Lv2Host::Lv2Host(double sampleRate, int block) : maxBlock(block), rate(static_cast<float>(sampleRate)) {
    const LV2_URID intType = idOf(LV2_ATOM__Int);
    const LV2_URID floatType = idOf(LV2_ATOM__Float);
    options[0] = { LV2_OPTIONS_INSTANCE, 0, idOf(LV2_BUF_SIZE__minBlockLength), sizeof minBlock, intType, &minBlock };
    options[1] = { LV2_OPTIONS_INSTANCE, 0, idOf(LV2_BUF_SIZE__maxBlockLength), sizeof maxBlock, intType, &maxBlock };
    options[2] = {
        LV2_OPTIONS_INSTANCE, 0, idOf(LV2_BUF_SIZE__nominalBlockLength), sizeof maxBlock, intType, &maxBlock
    };
    options[3] = { LV2_OPTIONS_INSTANCE, 0, idOf(LV2_PARAMETERS__sampleRate), sizeof rate, floatType, &rate };
    options[4] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
}

LV2_URID Lv2Host::idOf(const char* uri) {
    std::lock_guard<std::mutex> hold(uridLock);
    const auto known = ids.find(uri);
    if (known != ids.end()) return known->second;
    uris.emplace_back(uri);
    const auto id = static_cast<LV2_URID>(uris.size());
    ids.emplace(uri, id);
    return id;
}

LV2_URID Lv2Host::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return uri != nullptr ? static_cast<Lv2Host*>(handle)->idOf(uri) : 0;
}

const char* Lv2Host::unmapId(LV2_URID_Unmap_Handle handle, LV2_URID id) {
    auto* host = static_cast<Lv2Host*>(handle);
    std::lock_guard<std::mutex> hold(host->uridLock);
    return id >= 1 && id <= host->uris.size() ? host->uris[id - 1].c_str() : nullptr;
}

Lv2Instance::Lv2Instance(std::shared_ptr<Lv2World> sharedWorld, const Lv2PluginInfo& info, double rate, int block)
    : world(std::move(sharedWorld)),
      plugin(info),
      sampleRate(rate),
      maxBlock(block),
      host(std::make_unique<Lv2Host>(rate, block)),
      ports(static_cast<std::size_t>(info.portCount), 0.0f),
      scratch(static_cast<std::size_t>(block) * info.audioInputPorts.size(), 0.0f) {
    LilvNode* uri = lilv_new_uri(world->world, plugin.uri.c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world->world), uri);
    lilv_node_free(uri);
    LilvInstance* instance = found != nullptr ? lilv_plugin_instantiate(found, rate, host->features) : nullptr;
    if (instance == nullptr) return;
    handle = instance;
    pinLibrary(plugin.libraryPath);
    for (const Lv2ControlPort& control : plugin.controls) ports[control.portIndex] = control.defaultValue;
    for (const Lv2ControlPort& control : plugin.controls)
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(control.portIndex), &ports[control.portIndex]);
    for (int port : plugin.controlOutputPorts)
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(port), &ports[port]);
    for (int port : plugin.optionalPorts)
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(port), nullptr);
}

// Threads and timers a plug-in's library starts may outlive its instances; unloading the
// library under them would crash the process, so once it ran it stays loaded.
void Lv2Instance::pinLibrary(const std::string& path) {
    if (!path.empty()) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

Lv2Instance::~Lv2Instance() {
    if (handle == nullptr) return;
    deactivate();
    lilv_instance_free(static_cast<LilvInstance*>(handle));
}

void Lv2Instance::activate() {
    if (active) return;
    lilv_instance_activate(static_cast<LilvInstance*>(handle));
    active = true;
}

void Lv2Instance::deactivate() {
    if (!active) return;
    lilv_instance_deactivate(static_cast<LilvInstance*>(handle));
    active = false;
}

void Lv2Instance::setParameter(int parameter, float value) {
    if (parameter < 0 || parameter >= parameterCount()) return;
    const Lv2ControlPort& control = plugin.controls[static_cast<std::size_t>(parameter)];
    ports[control.portIndex] = std::clamp(value, control.minimum, control.maximum);
}

float Lv2Instance::getParameter(int parameter) const {
    if (parameter < 0 || parameter >= parameterCount()) return 0.0f;
    return ports[plugin.controls[static_cast<std::size_t>(parameter)].portIndex];
}

float Lv2Instance::portValue(int portIndex) const {
    return portIndex >= 0 && portIndex < plugin.portCount ? ports[portIndex] : 0.0f;
}

void Lv2Instance::setPortValue(int portIndex, float value) {
    for (int parameter = 0; parameter < parameterCount(); ++parameter)
        if (plugin.controls[static_cast<std::size_t>(parameter)].portIndex == portIndex) setParameter(parameter, value);
}

void Lv2Instance::run(const float* const* inputs, float* const* outputs, int frames) {
    const float* inputsAt[maxChannels] {};
    float* outputsAt[maxChannels] {};
    const auto inputCount = std::min<std::size_t>(plugin.audioInputPorts.size(), maxChannels);
    const auto outputCount = std::min<std::size_t>(plugin.audioOutputPorts.size(), maxChannels);
    for (int done = 0; done < frames;) {
        const int block = std::min(maxBlock, frames - done);
        for (std::size_t i = 0; i < inputCount; ++i) inputsAt[i] = inputs[i] + done;
        for (std::size_t i = 0; i < outputCount; ++i) outputsAt[i] = outputs[i] + done;
        runBlock(inputsAt, outputsAt, block);
        done += block;
    }
}

// The inputs are copied first, so a plug-in that cannot run in place still may be
// handed one buffer for input and output.
void Lv2Instance::runBlock(const float* const* inputs, float* const* outputs, int frames) {
    auto* instance = static_cast<LilvInstance*>(handle);
    for (std::size_t i = 0; i < plugin.audioInputPorts.size() && i < maxChannels; ++i) {
        float* copy = scratch.data() + i * static_cast<std::size_t>(maxBlock);
        std::memcpy(copy, inputs[i], sizeof(float) * static_cast<std::size_t>(frames));
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(plugin.audioInputPorts[i]), copy);
    }
    for (std::size_t i = 0; i < plugin.audioOutputPorts.size() && i < maxChannels; ++i)
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(plugin.audioOutputPorts[i]), outputs[i]);
    lilv_instance_run(instance, static_cast<std::uint32_t>(frames));
}

void* Lv2Instance::getHandle() const {
    return lilv_instance_get_handle(static_cast<LilvInstance*>(handle));
}

const void* const* Lv2Instance::getFeatures() const {
    return reinterpret_cast<const void* const*>(host->features);
}
