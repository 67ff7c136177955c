#pragma once

// The program-wide list of panners an engine mixer channel may output into: each listed
// panner is offered as an output of the host bus table, and a channel that chooses one
// gets its own instance, fed by the engine through an external bus and processed in the
// graph beside the panner it was made from.

#include "collect/CmObject.h"

#include <vector>

class AOperator;
class CmText;
class FStream;
class PChannel;
class UWindow;
struct ZspEffect;

class AOpXYZ : public CmObject {
    TARVEX_CLASS(AOpXYZ)

    static constexpr int offeredBusKind { 8 };
    static constexpr int channelBusKind { 17 };
    static constexpr const char* channelBusName { "xyz" };
    // attachChannel's answers.
    static constexpr int unchanged { -1 };
    static constexpr int failed { 0 };
    static constexpr int attachedMultiOutput { 1 };
    static constexpr int attachedMonoOutput { 2 };

    static AOpXYZ& instance();
    AOpXYZ() = default;
    AOpXYZ(const AOpXYZ&) = delete;
    AOpXYZ& operator=(const AOpXYZ&) = delete;
    // Reaches neither the engine nor the bus table: clear() ends the list while they exist.
    ~AOpXYZ() override;

    // Only panners of the engine-panner kind; the list keeps a reference.
    bool registerOperator(AOperator* op);
    // Detaches the channels that use it first.
    bool unregisterOperator(AOperator* op);
    void clear();

    // The channel (engine number, and its right half when stereo) into its own copy of the n-th panner.
    int attachChannel(PChannel* channel, int engineChannel, bool stereo, int n);
    void detachChannel(PChannel* channel);
    void suspendChannel(PChannel* channel);
    bool resumeChannel(PChannel* channel);
    // Connects every instance of op as op's own outputs are connected.
    void reconnectInstances(AOperator* op);

    // The listed panner the channel's instance was made from (0 when no longer listed), -1 without one.
    int indexOfChannel(const PChannel* channel) const;
    bool getRegisteredName(int n, CmText& name) const;
    AOperator* instanceOf(const PChannel* channel) const;
    // The state of the channel's instance; false without one.
    bool storeChannelState(const PChannel* channel, FStream& stream) const;
    bool loadChannelState(const PChannel* channel, FStream& stream) const;
    // The channel whose own panner hosts that plug-in instance, or null.
    PChannel* channelOfPlugin(const ZspEffect* key) const;
    // The channel whose own panner has that editor window open, or null.
    PChannel* channelOfEditorWindow(const UWindow* window) const;
    int getListedCount() const { return listedCount; }

private:
    struct Entry {
        AOperator* prototype { nullptr };
        // A listed panner is retained by the list; an instance by the graph once added to it.
        AOperator* op { nullptr };
        PChannel* channel { nullptr };
        int engineChannel { 0 };
        int instanceBus { 0 };
        int selectableBus { -1 };
        bool listed { false };
        bool stereo { false };
    };

    AOperator* listedPanner(int n) const;
    Entry* instanceEntry(const PChannel* channel);
    const Entry* instanceEntry(const PChannel* channel) const;
    static bool inputBuffers(AOperator* op, float*& first, float*& second);
    static void routeEntry(const Entry& entry, int port);
    void removeInstance(std::size_t index);

    std::vector<Entry> entries;
    int listedCount { 0 };
};
