#pragma once

// "Master Inserts": the engine's master mix runs from here through up to eight master
// insert effects, "Master Gain" and into "Master". Each slot's patch says which insert
// input takes a channel and which output gives it back; the chain adds delays so that every
// channel arrives equally late, splits where a channel both enters an insert and passes it,
// and merges where two signals meet at one input. Slots 0 to 5 lie before the master gain,
// 6 and 7 after it. It owns the eight virtual busses, one per master channel.

#include "aoperator/AOPatch.h"
#include "aoperator/AOperator.h"

#include <array>
#include <memory>
#include <vector>

class ADelayOp;
class AGainOp;
class AOpVirtualBus;
class AOperatorContainer;
class FStream;
class Merge2to1Op;
class SplitIn2Op;

class AMasterInsert : public AOperator {
    TARVEX_CLASS(AMasterInsert)
public:
    static constexpr const char* insertName { "Master Inserts" };
    static constexpr int defaultChannels { 8 };
    static constexpr int virtualBusCount { 8 };
    static constexpr int slotCount { 8 };
    // Slots below this one feed the master gain; the others follow it.
    static constexpr int firstSlotAfterGain { 6 };
    static constexpr const char* virtualBusNameFormat { "Virtual %d" };
    static constexpr const char* extraSpeakerNameFormat { "Ext %d" };
    static constexpr int virtualBusX { 150 };
    static constexpr int virtualBusY { 200 };
    static constexpr int virtualBusSpacing { 30 };

    AMasterInsert() : AMasterInsert(defaultChannels) { }
    explicit AMasterInsert(int channels);
    ~AMasterInsert() override;

    bool createPorts() override;
    AOperator* instantiate() override;
    void resume() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool writesUnconnectedOutputs() const override { return false; }
    bool restsOnSilence() const override { return true; }
    int getLatency() const override { return totalLatency; }
    // Below 8 counts as 8; an unchanged count still bound to the engine keeps the ports.
    void setChannelCount(int count);
    int getChannelCount() const { return channelCount; }
    // Virtual bus index (0 to 7) as the graph holds it, or null.
    AOpVirtualBus* getVirtualBus(int index) const;

    bool getPatch(int slot, AOPatch& patch) const;
    bool setPatch(int slot, const AOPatch& patch);
    // Routes the slot through the operator (or, with none, leaves every channel to pass).
    void setInsert(int slot, AOperator* insert);
    // Wires the virtual busses to the inputs and, asked to, names them after the speakers.
    void applySpeakerArrangement(bool rename);
    void rebuildRouting();
    // The engine device's speaker arrangement into a plug-in's speaker record; false when it
    // has none. Plug-ins that ask the host for the output arrangement get it so.
    static bool fillSpeakerArrangement(void* record);

    // The eight patches; reading rebuilds the routing.
    bool writePatches(FStream& stream) const;
    bool readPatches(FStream& stream);

    // The operators the last rebuild added, for whoever inspects the chain.
    int getDelayCount() const { return static_cast<int>(delayIds.size()); }
    int getSplitCount() const { return static_cast<int>(splitIds.size()); }
    int getMergeCount() const { return static_cast<int>(mergeIds.size()); }

private:
    struct Source {
        AOperator* op;
        int output;
    };
    using Pending = std::vector<Source>;

    // Adds each bound master buffer into its output over `length` frames from the slice's
    // start and clears it.
    void moveMasters(int slice, int length, bool wholeBlock);
    bool fedBeforeThis(int input) const;
    // Both take the master gain the channel's output goes into, or null.
    static bool unheardPastGain(AGainOp* gain, const ANode* destination);
    static bool scaleInPlace(AGainOp* gain, const ANode* destination, float* master, int length);
    void addVirtualBusses();
    void connectVirtualBusses();
    void removeBuiltOperators(AOperatorContainer& graph);
    void measureLatencies(AOperatorContainer& graph, int channels, std::array<int, slotCount>& latencies);
    void routeChannel(AOperatorContainer& graph, int c, AOperator* gain, AOperator* master,
                      const std::array<int, slotCount>& latencies);
    void routeSlot(AOperatorContainer& graph, int c, int slot, int latency, Pending& pending, bool& skip);
    void bypassChannels(AOperatorContainer& graph, int from, AOperator* gain, AOperator* master);
    ADelayOp* addDelay(AOperatorContainer& graph, AOperator* before, int channels, int frames);
    void mergeAll(AOperatorContainer& graph, AOperator* gain, AOperator* master);
    bool mergeMultipleFeeds(AOperatorContainer& graph, AOperator* target);
    void connectAll(const Pending& pending, AOperator* destination, int input);
    static AOperator* processingOperator(AOperatorContainer& graph, int id);

    AOperatorContainer* owner { nullptr };
    int channelCount { defaultChannels };
    int builtCount { -1 };
    int totalLatency { 0 };
    bool instanceMade { false };
    std::unique_ptr<bool[]> inputBound;
    int boundCount { 0 };
    std::array<AOPatch, slotCount> patches;
    AOpVirtualBus* virtualBusPrototype { nullptr };
    SplitIn2Op* splitPrototype { nullptr };
    ADelayOp* delayPrototype { nullptr };
    Merge2to1Op* mergePrototype { nullptr };
    // Operator ids, which are never reused: an operator the graph already removed is not found.
    std::array<int, virtualBusCount> virtualBusIds { -1, -1, -1, -1, -1, -1, -1, -1 };
    std::vector<int> splitIds;
    std::vector<int> delayIds;
    std::vector<int> mergeIds;
};
