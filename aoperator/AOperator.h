#pragma once

// One processing element of the audio operator graph: a device whose ports are nodes.
// The base hosts a plug-in effect (its inputs and outputs become nodes, its process
// entry runs per slice); busses, gains, delays and the graph container derive from it.

#include "aoperator/AParamEventRing.h"
#include "devices/PDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ANode;
class FStream;
class PParamEvent;
class UWindow;
struct ZspEffect;

class AOperator : public PDevice {
    TARVEX_CLASS(AOperator)
public:
    static constexpr int noSlot { -1 };
    static constexpr int parameterNameSize { 100 };
    static constexpr const char* unknownParameterName { "Unknown" };

    AOperator() : AOperator(nullptr, nullptr) { }
    AOperator(const char* name, ZspEffect* record);
    ~AOperator() override;

    // Plug-in.
    virtual bool setEffect(ZspEffect* record);
    ZspEffect* getEffect() const { return effect; }
    // How many effect parameters the operator answers to: its plug-in's.
    virtual int getEffectParameterCount() const;
    virtual float getEffectParameter(int index) const;
    virtual void setEffectParameter(int index, float value);
    virtual int getEffectProgramCount() const;
    virtual void setEffectProgram(int program);
    virtual int getLatency() const;
    bool getCanReplace() const { return canReplace; }
    void setCanReplace(bool on) { canReplace = on; }
    void setReplacing(bool on) { useReplacing = on; }
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override { return index; }
    bool getParameterName(std::int32_t id, CmText& name) const override;

    // Processing.
    virtual bool setProcessing(bool on);
    bool isProcessing() const { return processing; }
    virtual void suspend();
    virtual void resume();
    bool isSuspended() const { return suspended; }
    // One slice of the block, reading the current input row and writing the current output row.
    virtual bool process(int slice);
    // The whole block in one call, where that gives the very samples that slice after slice
    // would; false leaves the slices to the caller. One long call costs less than one per
    // slice when a single thread runs them all.
    virtual bool processWholeBlock() { return false; }
    // Whether processing may write an unconnected output's row, the discard buffer every
    // operator shares; operators that write connected outputs only say no, and threads may
    // run them side by side.
    virtual bool writesUnconnectedOutputs() const { return true; }
    // Whether processing never writes the operator's own input buffers: then an input
    // nothing feeds stays silent without being silenced in every block.
    virtual bool leavesInputsAlone() const { return false; }
    // An input nothing wrote in this block, as the operator knows, needs no clearing either
    // (asked only of operators that leave their inputs alone).
    virtual bool leftUntouched(int) const { return false; }
    // Whether, fed nothing but silence, the operator writes nothing but silence and keeps
    // nothing that sounds later: a graph of such operators need not run while the engine
    // feeds it silence. A plug-in may ring on or sound by itself, so only operators that
    // know their own processing say yes.
    virtual bool restsOnSilence() const { return false; }
    // Whether the inputs the graph leaves to others to write between blocks hold silence;
    // only an operator with such inputs has to look.
    virtual bool keptInputsSilent() const { return true; }
    // Points the current rows at a slice of the tables.
    void selectSlice(int slice);
    float** getCurrentInputs() const { return currentInputs; }
    float** getCurrentOutputs() const { return currentOutputs; }

    // Ports.
    virtual bool createPorts();
    virtual bool createInputs(int count, int bufferMode);
    virtual bool createOutputs(int count);
    virtual void releasePorts();
    virtual void disconnectAll();
    virtual bool connect(AOperator* source, int output, AOperator* destination, int input);
    ANode* getInputNode(int index) const;
    ANode* getOutputNode(int index) const;
    bool isInputConnected(int index) const;
    bool isOutputConnected(int index) const;
    bool hasNoInputs() const { return getNumInputs() == 0; }
    bool hasNoOutputs() const { return getNumOutputs() == 0; }
    virtual void allocateBuffers();
    // Rebuilds the pointer tables that processing reads.
    virtual void prepareBuffers();
    // Counts the rebuilds of any operator's tables: whoever keeps what the tables said about
    // shared buffers knows it is stale once this moves.
    static unsigned tableChanges();
    // Silences every input buffer for the next block.
    void clearInputs();
    // Silences one slice of every input buffer, on the thread that ran that slice.
    void clearInputSlice(int slice);

    // Editor window. The plug-in's own editor, when it has one, comes from createEditor; the
    // open window is kept until it goes, and the operator closes it when it goes first.
    bool getHasEditor() const { return hasEditor; }
    void setHasEditor(bool on) { hasEditor = on; }
    // Plug-in editors have no window of ours yet: none for every kind.
    virtual UWindow* createEditor() { return nullptr; }
    // Shows the open editor window, else one createEditor makes; only instances with an editor.
    UWindow* openEditor();
    UWindow* getEditorWindow() const { return editorWindow; }
    // Keeps and shows the window; null forgets the one kept.
    void setEditorWindow(UWindow* window);
    // Closes the open editor window, which shows nothing once the operator has left its place.
    void closeEditor();
    // The editor window going: forgotten.
    void update(CmObject* sender, FChangeMessage message) override;

    // Prototypes and instances.
    virtual AOperator* instantiate();
    virtual void releaseInstance(AOperator* instance);
    bool isInstantiated() const { return instantiated; }
    bool isInstantiable() const { return instantiable; }
    void setInstantiable(bool on) { instantiable = on; }
    AOperator* getPrototype() const { return prototype; }
    void setPrototype(AOperator* op) { prototype = op; }
    int getListIndex() const;
    void setListIndex(int index) { listIndex = index; }

    // The plug-in's program, switch and settings (nothing without a plug-in); a refused or
    // damaged state leaves the plug-in as it was.
    virtual bool writeState(FStream& stream) const;
    virtual bool readState(FStream& stream);

    // Timed parameter changes.
    void enableParameterQueue(bool on);
    bool enqueueParameterEvent(const PParamEvent& event);
    void clearParameterEvents() { eventQueue.clear(); }
    bool setAutomationPlaying(bool on);
    bool isAutomationPlaying() const { return automationPlaying; }
    // Playing automation holds points still to be applied.
    bool hasQueuedAutomation() const { return automationPlaying && !eventQueue.empty(); }
    void playParameterEvents(int slice);
    virtual void applyParameterEvent(double startFrame, double endFrame, float startValue, float endValue,
                                     std::int32_t tag);

    // Graph bookkeeping.
    void setSource(bool on) { isSource = on; }
    bool getSource() const { return isSource; }
    virtual void setOrdered(bool on) { ordered = on; }
    bool isOrdered() const { return ordered; }
    bool isEngineFed() const { return engineFed; }
    void setEngineFed(bool on);
    // Counts the changes of any operator's processing switch or engine feed, the two that
    // decide whether it runs in a block: whoever keeps a list of the operators that run
    // knows it is stale once this moves.
    static unsigned runChanges();
    // Counts the changes that may end a rest on silence of an operator that runs: its
    // automation set playing or given a point, or a say in restsOnSilence switched (a
    // master's tap). Whoever keeps that every running operator rests knows it is stale
    // once this moves.
    static unsigned restChanges();
    bool isChannelPanner() const { return channelPanner; }
    void setChannelPanner(bool on) { channelPanner = on; }
    bool isPanner() const { return panner; }
    bool isEnginePannerKind() const { return enginePannerKind; }
    // The graph's set-up marks the plug-ins of the panner kind.
    void setPannerKinds(bool isPanner, bool isEnginePanner) {
        panner = isPanner;
        enginePannerKind = isEnginePanner;
    }
    int getSlotIndex() const { return slotIndex; }
    void setSlotIndex(int slot) { slotIndex = slot; }
    int getId() const { return id; }
    void setId(int newId) { id = newId; }
    void setPosition(int newX, int newY) {
        x = newX;
        y = newY;
    }
    int getX() const { return x; }
    int getY() const { return y; }
    AOperator* nextInGraph { nullptr };
    AOperator* nextInOrder { nullptr };
    // Where the operator runs in the block's order, or -1 outside it.
    int orderPlace { -1 };

protected:
    void setInstantiated(bool on) { instantiated = on; }
    // For an operator whose restsOnSilence answer changes: after the change.
    static void noteRestChange();
    void copyPannerFlags(const AOperator& from) {
        panner = from.panner;
        enginePannerKind = from.enginePannerKind;
    }
    std::intptr_t dispatch(int opcode, int index, std::intptr_t value, void* pointer, float option) const;
    bool rowsPresent() const;
    // Every port's slices lie one after the other in one buffer, so that slice 0's rows
    // reach over the whole block.
    bool slicesAdjoin() const { return adjoiningSlices; }
    // For a processWholeBlock that runs the same however the block is cut: where the slices
    // adjoin, points the rows at slice 0 and runs `run` with the block's length.
    template <class Run>
    bool runWholeBlock(Run run) {
        const int length = selectWholeBlock();
        if (length == 0) return false;
        run(length);
        return true;
    }

private:
    bool inputNeedsClearing(std::size_t input, bool skipIdle) const;
    // The block's length with the rows at slice 0, or 0 where the slices do not adjoin.
    int selectWholeBlock();
    void fillTable(std::vector<float*>& table, int count, bool inputs);
    static bool tableAdjoins(const std::vector<float*>& table, int count);

    AParamEventRing eventQueue;
    AOperator* prototype { nullptr };
    // Not retained: a window lives until it closes, and tells its dependents then.
    UWindow* editorWindow { nullptr };
    ZspEffect* effect { nullptr };
    std::vector<float*> inputTable;
    std::vector<float*> outputTable;
    // The input ports as the tables last saw them, for silencing them without a call per port.
    std::vector<ANode*> inputNodes;
    float** currentInputs { nullptr };
    float** currentOutputs { nullptr };
    int inputCount { 0 };
    int outputCount { 0 };
    int x { 0 };
    int y { 0 };
    int listIndex { 0 };
    int slotIndex { noSlot };
    int id { 0 };
    bool ordered { false };
    bool isSource { false };
    bool instantiated { false };
    bool processing { false };
    bool instantiable { false };
    bool hasEditor { false };
    bool panner { false };
    bool engineFed { false };
    bool enginePannerKind { false };
    bool channelPanner { false };
    bool canReplace { false };
    bool useReplacing { false };
    bool queueEnabled { false };
    bool automationPlaying { false };
    bool suspended { false };
    // The plug-in instance came from the environment, which takes it back.
    bool ownsEffect { false };
    // Set while the ports go, so that their disconnections do not rebuild the tables.
    bool releasing { false };
    bool adjoiningSlices { false };
};
