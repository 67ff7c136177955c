#pragma once

// One running LV2 plug-in. Its control inputs are the parameters, held in the
// plug-in's own units; audio runs in blocks of at most maxBlock frames, from buffers
// the caller owns. activate, deactivate and the destructor belong to the host's
// thread; run and the control setters may run on the audio thread, where nothing here
// allocates, locks or waits.

#include "platform/lv2/Lv2PluginInfo.h"

#include <memory>
#include <vector>

struct Lv2World;
struct Lv2Host;

class Lv2Instance {
public:
    // The most audio inputs and outputs a plug-in run here may have.
    static constexpr int maxChannels = 2;

    Lv2Instance(std::shared_ptr<Lv2World> world, const Lv2PluginInfo& plugin, double sampleRate, int maxBlock);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // False when the plug-in would not start; nothing else may be called then.
    bool isValid() const { return handle != nullptr; }
    const Lv2PluginInfo& info() const { return plugin; }
    double getSampleRate() const { return sampleRate; }
    int getMaxBlock() const { return maxBlock; }

    void activate();
    void deactivate();
    bool isActive() const { return active; }

    int parameterCount() const { return static_cast<int>(plugin.controls.size()); }
    // Clamped to the port's bounds.
    void setParameter(int parameter, float value);
    float getParameter(int parameter) const;
    // A control port's value by port index (inputs and outputs); 0 for other ports.
    float portValue(int portIndex) const;
    // What an editor writes into a control input by port index.
    void setPortValue(int portIndex, float value);

    // Inputs and outputs as many as the plug-in's audio ports; any number of frames, run
    // in blocks of at most maxBlock. Input and output buffers may be the same.
    void run(const float* const* inputs, float* const* outputs, int frames);

    // For an editor: the plug-in's handle and the host features (a null-terminated array
    // of LV2_Feature pointers) the plug-in was made with.
    void* getHandle() const;
    const void* const* getFeatures() const;

    // Keeps a library that is loaded loaded for the rest of the process.
    static void pinLibrary(const std::string& path);

private:
    void runBlock(const float* const* inputs, float* const* outputs, int frames);

    std::shared_ptr<Lv2World> world;
    Lv2PluginInfo plugin;
    double sampleRate { 0.0 };
    int maxBlock { 0 };
    std::unique_ptr<Lv2Host> host;
    void* handle { nullptr };
    bool active { false };
    std::vector<float> ports;
    std::vector<float> scratch;
};
