#pragma once

// An instrument plug-in of one instrument slot as an operator: it owns the plug-in's
// outputs, gives each mono output and each stereo pair a mixer channel on engine submixer
// places of its own, and renders the whole engine block straight into those submixers'
// busses. The slots render it (ZspSynthSlots), not the operator graph's ordering.

#include "aoperator/AOperator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ANEffect;
class FStream;
class ZSPChannel;

class ZspSynth : public AOperator {
    TARVEX_CLASS(ZspSynth)

    static constexpr int maxOutputs { 128 };
    static constexpr int outputLabelSize { 64 };
    static constexpr const char* placeholderName { "dummy" };
    // A channel record at most this long is read; longer ones belong to a damaged file.
    static constexpr std::int32_t largestChannelRecord { 1 << 20 };

    ZspSynth() = default;
    ZspSynth(const char* name, int slot, ANEffect* effect, int outputBase);
    ~ZspSynth() override;
    CmObject* clone() const override { return nullptr; }

    // Remembers n and takes at most 128 outputs.
    void setNumOutputs(int n);
    // The running copy (opened), or null when this operator is open already or opening failed.
    AOperator* instantiate() override;
    bool open();
    // Engine thread or under the graph's lock: the buffer tables and submixer places.
    void prepare();
    // Engine thread: the whole block.
    void render();

    // The output whose channel this is, -1 when none (or not open).
    int findOutput(const ZSPChannel* channel) const;
    void collectChannels(std::vector<ZSPChannel*>& list) const;
    // The channel block of the mixer settings.
    bool writeTo(FStream& stream) const;
    bool readFrom(FStream& stream);

    ANEffect* getInstrument() const { return instrument; }
    ZspSynth* getRunningCopy() const { return runningCopy; }
    int getSlot() const { return slot; }
    int getOutputBase() const { return outputBase; }
    int getRequestedOutputs() const { return requestedOutputs; }
    int getUsedOutputs() const { return usedOutputs; }
    bool isOpen() const { return opened; }
    ZSPChannel* getOutputChannel(int output) const { return channels[output]; }
    int getSubmixer(int output) const { return submixers[output]; }
    const std::vector<float*>& getOutputBuffers() const { return outputBuffers; }

private:
    struct OutputProperties {
        std::string label;
        bool stereo { true };
    };

    OutputProperties readOutputProperties(int output);
    void makeChannels();
    void removeChannels();
    static bool skipBytes(FStream& stream, std::int32_t length);

    ANEffect* instrument { nullptr };
    ZspSynth* runningCopy { nullptr };
    std::array<int, maxOutputs> submixers {};
    std::array<ZSPChannel*, maxOutputs> channels {};
    std::vector<float*> inputBuffers;
    std::vector<float*> outputBuffers;
    int outputBase { 0 };
    int slot { 0 };
    int requestedOutputs { 0 };
    int usedOutputs { 0 };
    bool opened { false };
};
