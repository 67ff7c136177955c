#pragma once

// The program's own surround panner: places the sum of a stereo pair on five speakers (left,
// right, centre, left surround, right surround) from a position x (left 0 to right 1) and
// y (front 0 to rear 1). The GUI thread sets the position while the engine processes, so
// the five gains form one record that is published whole: the engine never mixes the gains
// of two positions.

#include "aoperator/AOperator.h"

#include <array>
#include <atomic>

class AOpSurround : public AOperator {
    TARVEX_CLASS(AOpSurround)
public:
    static constexpr const char* unknownName { "Unknown" };
    static constexpr int inputCount { 2 };
    static constexpr int outputCount { 5 };
    enum Parameter { parameterX = 0, parameterY = 1, parameterZ = 2 };
    enum Speaker { left = 0, right = 1, centre = 2, leftSurround = 3, rightSurround = 4 };
    struct Gains {
        float speaker[outputCount];
    };

    AOpSurround() : AOpSurround(unknownName) { }
    explicit AOpSurround(const char* name);

    // The same name, position and gains, without ports: a prototype.
    CmObject* clone() const override;
    // The panner's window is the pad's display, not a plug-in editor.
    UWindow* createEditor() override { return nullptr; }
    int getEffectParameterCount() const override { return parameterZ + 1; }
    float getEffectParameter(int index) const override;
    void setEffectParameter(int index, float value) override;
    // The position and the third parameter: the panner has no plug-in to keep them.
    bool writeState(FStream& stream) const override;
    bool readState(FStream& stream) override;
    bool createPorts() override;
    AOperator* instantiate() override;
    bool process(int slice) override;
    bool restsOnSilence() const override { return true; }
    // The gains for the current x and y, published to the engine in one step.
    virtual void updateGains();
    // The record the engine reads now.
    Gains getGains() const;

private:
    float x { 0.5f };
    float y { 0.0f };
    float z { 0.0f };
    // The writer fills the record after the published one and then publishes it; a reader
    // copies the published record at the start of its slice. Four records leave the writer
    // three updates of margin before it reuses one a slow reader may still be copying.
    static constexpr int recordCount { 4 };
    std::array<Gains, recordCount> records {};
    std::atomic<int> published { 0 };
};
