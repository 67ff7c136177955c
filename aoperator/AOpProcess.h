#pragma once

// "Previewer": the operator through which a stream player's frames reach the master
// section. It has outputs only; each processing call takes one slice of frames from the
// player's rings and adds them to what its outputs feed, so the preview sounds together
// with whatever else reaches the master gain.

#include "aoperator/AOperator.h"

#include <vector>

class AudioStreamPlayer;

class AOpProcess : public AOperator {
    TARVEX_CLASS(AOpProcess)
public:
    static constexpr const char* previewerName { "Previewer" };
    static constexpr int defaultOutputs { 2 };

    AOpProcess() : AOpProcess(defaultOutputs, nullptr) { }
    // Not attached: the graph inserts an attached instance of it.
    AOpProcess(int outputCount, AudioStreamPlayer* player);

    bool process(int slice) override;
    // A new attached operator with the same outputs and player; null when this one may not
    // have instances or attaching fails.
    AOperator* instantiate() override;
    // Creates the outputs; false when already attached.
    bool attach();
    // Follows the graph's block size when the engine's changes.
    void resume() override;

    // Frames per processing call.
    int getBlockSize() const { return blockSize; }
    int getOutputCount() const { return outputCount; }
    AudioStreamPlayer* getPlayer() const { return player; }
    bool isAttached() const { return attached; }

private:
    void sizeScratch();

    AudioStreamPlayer* player { nullptr };
    int blockSize { 0 };
    int outputCount { defaultOutputs };
    bool attached { false };
    // The player writes into these; the outputs' inputs add them up.
    std::vector<float> scratch;
    std::vector<float*> scratchRows;
};
