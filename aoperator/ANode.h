#pragma once

// A port of an audio operator: one mono float buffer of one engine block, cut into slices.
// An input owns its buffer and adds up every output connected to it; an output writes
// straight into the buffer of the one input it feeds.

#include "devices/PPort.h"

class AOperator;

class ANode : public PPort {
    TARVEX_CLASS(ANode)
public:
    enum BufferMode { noBuffer = 0, externalBuffer = 1, pooledBuffer = 2 };
    static constexpr const char* nodeName { "Node" };

    ANode() = default;
    // An input of mode pooledBuffer takes its buffer at once.
    ANode(AOperator* owner, bool input, int bufferMode);
    ~ANode() override;

    bool isOutput() const { return !isInput(); }
    bool isConnected() const { return connectionCount != 0; }
    int getConnectionCount() const override { return connectionCount; }
    PPort* getConnection(int index) const override;
    AOperator* getOwner() const;

    bool connect(PPort* other) override;
    // Null disconnects an input from all its sources.
    bool disconnect(PPort* other) override;
    bool disconnectAll() override;

    float* getSlice(int slice) const { return slice >= 0 && slice < maxSlices ? slices[slice] : nullptr; }
    ANode* getDestination() const { return destination; }
    bool allocateBuffer() { return true; }
    void bindExternalBuffer(float* address);
    void reallocateBuffer();
    void releaseBuffer();
    // Silences an input's buffer, unless it keeps its contents.
    void clear();
    void clearSlice(int slice);
    // An input whose own buffer no output feeds: only its owner could write it.
    bool staysSilent() const { return !isOutput() && bufferMode == pooledBuffer && connectionCount == 0; }
    void setKeepContents(bool keep) { keepContents = keep; }
    int getBufferMode() const { return bufferMode; }

private:
    static constexpr int maxSlices { 4 };
    bool connectInput(ANode* output);
    bool unlinkSource(ANode* output);
    void ownerPrepare();
    void pointSlices(float* buffer);

    ANode* destination { nullptr };
    // Input: first source; output: next source feeding the same input.
    ANode* chain { nullptr };
    int connectionCount { 0 };
    float* slices[maxSlices] {};
    bool busy { false };
    bool keepContents { false };
    int bufferMode { noBuffer };
};
