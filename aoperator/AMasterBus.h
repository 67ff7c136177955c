#pragma once

// "Master": the end of the graph. Its inputs are the engine's master buffers themselves,
// so what the graph writes there is what the engine outputs; it can also hand every
// master channel to a tap (the mixdown export), which silences it afterwards.

#include "aoperator/AOperator.h"

#include <atomic>
#include <cstdint>

class AMasterBus : public AOperator {
    TARVEX_CLASS(AMasterBus)
public:
    static constexpr const char* busName { "Master" };
    static constexpr int defaultChannels { 2 };
    static constexpr int minimumInputs { 8 };
    // Channel, samples, byte count, user data; 0 ends the tap for this slice.
    using TapCallback = std::int16_t (*)(int channel, float* samples, int bytes, void* user);

    AMasterBus() : AMasterBus(defaultChannels) { }
    explicit AMasterBus(int channels);

    bool createPorts() override;
    AOperator* instantiate() override;
    void resume() override;
    bool process(int slice) override;
    // Without a tap there is nothing to do; a tap takes the block slice by slice.
    bool processWholeBlock() override { return !tapEnabled.load(std::memory_order_acquire); }
    // A tap takes every block, silent or not.
    bool restsOnSilence() const override { return !tapEnabled.load(std::memory_order_acquire); }
    void setChannelCount(int count);
    int getChannelCount() const { return channelCount; }
    void setTap(bool enabled, TapCallback callback, void* user);

private:
    bool boundToEngine() const;

    int channelCount { defaultChannels };
    bool instanceMade { false };
    TapCallback tapCallback { nullptr };
    void* tapUser { nullptr };
    std::atomic<bool> tapEnabled { false };
};
