#pragma once

// One running plug-in: its effect record, the slot it sits in and its on state. Every
// call into the plug-in goes through dispatch; the operations that switch it tell the
// engine (or the operator graph) as well.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "zspdll/ZspEffect.h"

#include <atomic>
#include <cstdint>
#include <string>

class AFxManager;
class URect;
class UValue;
class UWindow;
class ZSPContainerValue;

class ANEffect : public FShared {
    TARVEX_CLASS(ANEffect)

    // Slot kinds.
    static constexpr int slotSend = 0;
    static constexpr int slotMasterInsert = 1;
    static constexpr int slotChannelInsert = 2;
    static constexpr int slotInstrument = 4;
    static constexpr int slotGraphInsert = 5;

    // Host buffers for texts a plug-in writes: far larger than any text asked for, and
    // terminated after the call.
    static constexpr int textBufferSize = 256;
    static constexpr int nameCapacity = 63;
    // Bank sizes of the effect state record.
    static constexpr int bankHeaderSize = 156;
    static constexpr int chunkHeaderSize = 160;
    static constexpr int parameterBankExtra = 14;

    // Automation modes: what a value from a control surface or generic control does.
    static constexpr std::int16_t modeProgram = 0;
    static constexpr std::int16_t modeSelectParameter = 1;
    static constexpr std::int16_t modeParameter = 2;
    // Told to the dependents (the parameter values) when the instance goes.
    static constexpr FChangeMessage goingAway = 2;
    // Recorder codes of automation (the mixer device's recorder and the effects device).
    static constexpr int codeSendParameter = 18;
    static constexpr int codeSendProgram = 19;
    static constexpr int codeMasterParameter = 20;
    static constexpr int codeMasterProgram = 21;
    static constexpr int codeFirstInsert = 22;
    static constexpr int codeGraphInsert = 27;
    static constexpr int codeInstrumentParameter = 28;
    static constexpr int codeInstrumentProgram = 29;
    // Channel inserts record only their first parameters.
    static constexpr std::int32_t recordedInsertParameters = 15;

    ANEffect();
    ANEffect(AFxManager* manager, ZspEffect* record, std::int32_t effectId, std::int32_t serial);
    ~ANEffect() override;
    ANEffect(const ANEffect&) = delete;
    ANEffect& operator=(const ANEffect&) = delete;

    CmObject* clone() const override { return nullptr; }

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* pointer = nullptr, float option = 0.0f);

    // Switches on or off and tells the engine; 0 when the plug-in threw. An instance that
    // faulted or is held off stays off.
    int setActive(bool on);
    bool isActive() const { return on; }
    // The engine stopped it after a fault while it ran: it is off, and nothing of it is
    // called again but its parameters' getters, so that its slot keeps its settings when
    // stored. It is never closed (its code may be what faulted).
    bool hasFaulted() const { return faulted; }
    void markFaulted();
    // Its plug-in ended the last run and the user chose to start without it: it is made
    // and takes its settings, but is never switched on in this run.
    bool isHeldOff() const { return heldOff; }
    void holdOff() { heldOff = true; }
    void resume();
    void suspend();

    int getProgram();
    // Program n of 0..programs-1; true when done.
    bool setProgram(int program);
    std::string getProgramName();
    void setProgramName(const char* name);
    // Only for plug-ins of interface version 2 and above; false when no name came back.
    bool getProgramNameIndexed(int program, int category, std::string& name);
    void beginLoadProgram();
    void endLoadProgram();

    // Off while the plug-in changes, then on again when it was on.
    void setSampleRate(float rate);
    void setBlockSizeAndRate(int frames, float rate);

    // The parameter that automation modes 1 and 2 address, kept within the parameters.
    std::int32_t getSelectedParameter() const { return selectedParameter; }
    void selectParameter(std::int32_t parameter);
    std::int16_t getAutomationMode() const { return automationMode; }
    void setAutomationMode(std::int16_t mode) { automationMode = mode; }
    // Through the record's parameter entries; setting marks the instance changed and tells
    // its views; -1 (and nothing set) for a parameter the plug-in does not have.
    int setParameter(std::int32_t parameter, float value);
    float getParameter(std::int32_t parameter);
    // A value 0..1 from a control, by the automation mode: selects a program (recorded),
    // selects the parameter, or sets the selected parameter (recorded).
    void setAutomatedValue(float value);
    // One program up or down, recorded; nothing past either end.
    void stepProgram(bool up);
    // The recorder codes of the instance's slot for a parameter change and a program change,
    // with the two arguments; false when its slot records nothing.
    bool parameterCode(std::int32_t parameter, int& code, int& first, int& second) const;
    bool programCode(int& code, int& first, int& second) const;

    // The values windows and controls bind to; made with the instance.
    ZSPContainerValue* getParameterValues() const { return parameterValues.get(); }
    void makeParameterValues();
    // The views of the instance follow a change of its parameters.
    void tellViews();
    // Tells the parameter values that the instance goes; they let go of it.
    void announceGoing();

    // The bank size of the effect state record.
    std::int32_t getStateSize();

    ZspEffect* getRecord() const { return record; }
    const std::string& getName() const { return name; }
    void setName(const std::string& text) { name = text.substr(0, nameCapacity); }
    std::int32_t getSerial() const { return serial; }
    std::int32_t getEffectId() const { return effectId; }
    std::int32_t getPluginIndex() const { return pluginIndex; }
    int getSlotKind() const { return slotKind; }
    int getSlot() const { return slot; }
    int getEngineChannel() const { return engineChannel; }
    bool hasOwnEditor() const { return ownEditor; }
    // The open editor window (the plug-in's own or the generic one), null without; the
    // window sets and clears it.
    UWindow* getEditorWindow() const { return editorWindow; }
    void setEditorWindow(UWindow* window) { editorWindow = window; }
    // The editor windows live above the plug-in host: their layer sets the maker that opens
    // the plug-in's own editor or the generic one.
    using EditorMaker = UWindow* (*)(ANEffect* effect, const URect& frame, const char* title, UValue* owner,
                                     bool generic);
    static void setEditorMaker(EditorMaker maker);
    // The same layer tells an open editor window of a parameter or a program change.
    using EditorNotice = void (*)(ANEffect* effect);
    static void setEditorNotices(EditorNotice parameterChanged, EditorNotice programChanged);
    // Editor notices: on the GUI thread the open editor hears of the change now; on any
    // other thread (automation read, the plug-in reporting) the change is only marked,
    // without allocating or locking, and the GUI thread's idle tick tells it (below).
    static constexpr std::uint8_t parameterNotice = 1;
    static constexpr std::uint8_t programNotice = 2;
    void noticeForEditor(std::uint8_t notices);
    // GUI thread: the marked notices go to the open editor window.
    void deliverEditorNotices();
    // The open editor window comes to the front unless a generic one is wanted or an owner is
    // given; otherwise a new one opens. Null without a maker or when none opens.
    UWindow* openEditor(const URect& frame, const char* title, UValue* owner, bool generic);
    // The editor counts as shown for the plug-in manager.
    bool isEditorShown() const { return editorShown; }
    void setEditorShown(bool shown) { editorShown = shown; }
    bool isChanged() const { return changed; }
    bool isRoutedToDriverOutput() const { return routedToDriverOutput; }
    std::int16_t getSavedOnState() const { return savedOnState; }
    float getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }

private:
    friend class AFxManager;

    void tellEngine();
    void tellEditor(std::uint8_t notices);
    bool onGuiThread() const;
    void recordChange(int code, float value, int first, int second);
    void placeIn(int kind, int engineChannelNumber, int slotNumber);

    AFxManager* manager { nullptr };
    ZspEffect* record { nullptr };
    std::int32_t serial { 0 };
    std::int32_t pluginIndex { -1 };
    std::int32_t selectedParameter { 0 };
    std::int32_t effectId { 0 };
    int engineChannel { -1 };
    int slot { 0 };
    int slotKind { slotSend };
    std::int16_t automationMode { 0 };
    std::int16_t savedOnState { -1 };
    bool on { false };
    bool faulted { false };
    bool heldOff { false };
    bool changed { false };
    bool routedToDriverOutput { false };
    bool ownEditor { false };
    bool editorShown { false };
    UWindow* editorWindow { nullptr };
    std::atomic<std::uint8_t> markedNotices { 0 };
    bool inIdleList { false };
    // What the plug-in was last told.
    float sampleRate { 0.0f };
    int blockSize { 0 };
    std::string name;
    FSharedHolder<ZSPContainerValue> parameterValues;
};
