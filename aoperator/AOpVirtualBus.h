#pragma once

// A stereo external bus of the engine that channels can be routed to: the engine mixes into
// its two input buffers, and each slice it folds both sides into one channel of the master
// mix and leaves its inputs cleared for the next block.

#include "aoperator/AOperator.h"

class AOpVirtualBus : public AOperator {
    TARVEX_CLASS(AOpVirtualBus)
public:
    static constexpr const char* prototypeName { "virtual bus" };
    static constexpr const char* instanceName { "Virtual Bus" };
    static constexpr const char* busTableName { "VIRT" };
    static constexpr int busKind { 4 };
    static constexpr int noHandle { -1 };

    AOpVirtualBus() : AOpVirtualBus(prototypeName) { }
    explicit AOpVirtualBus(const char* name);
    ~AOpVirtualBus() override;

    bool createPorts() override;
    AOperator* instantiate() override;
    void resume() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool writesUnconnectedOutputs() const override { return false; }
    // Its sides are busses written between blocks: it rests while both are silent.
    bool restsOnSilence() const override { return true; }
    bool keptInputsSilent() const override;
    // Renames the bus table's entry with the operator.
    void setName(const char* name) override;

    int getBusHandle() const { return busHandle; }
    int getBusNumber() const { return busNumber; }

private:
    float* inputBuffer(int index) const;
    // Adds both sides into the master channel over `length` frames from the slice's start
    // and clears them; false when there is nowhere to add them, and they are left.
    bool foldSides(int slice, int length);
    // Sides emptied by the last fold that nothing has written since: folding them adds
    // nothing. The engine says when it may have written them; operators of the graph can
    // only through a connection.
    bool sidesKnownSilent() const;

    int busHandle { noHandle };
    int busNumber { 0 };
    bool sidesEmptied { false };
};
