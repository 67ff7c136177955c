#pragma once

// The values of one plug-in effect that windows, mixer controls and remote controls show
// and change, by tag: program steps, on/off, program name and list, editor switch and one
// value per parameter. A change of any of them becomes the matching call on the plug-in,
// the engine mixer or the effects device. Every effect owns one.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <string>
#include <vector>

class ANEffect;
class UStringListValue;
class UStringValue;
class UValue;
class UWindow;
class ZSPParamValue;

class ZSPContainerValue : public CmObject {
    TARVEX_CLASS(ZSPContainerValue)

    enum Tag : std::int32_t {
        nextProgramTag = 0,
        previousProgramTag = 1,
        onTag = 2,
        programNameTag = 3,
        programListTag = 4,
        editorTag = 5,
        noValueTag = 6,
        firstParameterTag = 7,
    };
    // A program the plug-in leaves unnamed is named so, with its number from 1.
    static constexpr const char* unnamedProgram { "Init %d" };
    // An empty program name becomes this; names are cut to this length.
    static constexpr const char* emptyProgramName { "?" };
    static constexpr std::size_t programNameLength { 24 };
    // The engine mixer's values of the slots, by slot kind.
    static constexpr std::int32_t masterOnFirstTag { 5020 };
    static constexpr std::int32_t sendOnFirstTag { 5036 };
    static constexpr std::int32_t insertOnFirstTag { 5053 };
    static constexpr std::int32_t insertEditorFirstTag { 5061 };
    static constexpr const char* editorProblemText { "An unknown problem occurred while opening the editor." };

    ZSPContainerValue() = default;
    // Counts parameters and programs from the effect's record.
    explicit ZSPContainerValue(ANEffect* effect);
    ZSPContainerValue(const ZSPContainerValue&) = delete;
    ZSPContainerValue& operator=(const ZSPContainerValue&) = delete;
    ~ZSPContainerValue() override;

    CmObject* clone() const override { return nullptr; }

    // The value of a tag, made on its first request; null for tag 6 and parameters past the count.
    UValue* getValue(std::int32_t tag);
    // The parameter value n when it was made already; null otherwise.
    ZSPParamValue* findParameter(std::int32_t parameter) const;
    // A change of one of its values (the values' client).
    void update(CmObject* sender, FChangeMessage message) override;

    void refreshParameters();
    void refreshProgramName();
    void refreshProgram();
    // Names every program in the list, naming unnamed ones "Init n" in the plug-in too.
    void fillProgramList();
    // A program file or bank was read: the list selects the program and shows its name.
    void showProgram(int program, const char* name);
    // The effect is going: no value reaches it any more.
    void detach();
    // The editor switch on; the effect's editor window with the title (empty for none) and
    // the owner value it sets to 0 when it goes, not yet shown. Null, the switch off and the
    // user told, when none opens.
    UWindow* openEditor(const char* title, UValue* owner = nullptr);

    ANEffect* getEffect() const { return effect; }
    int getParameterCount() const { return parameterCount; }
    int getProgramCount() const { return programCount; }
    bool isFilling() const { return filling; }

private:
    UValue* ownValue(std::int32_t tag);
    // The values the engine mixer keeps for the effect's slot; null when it keeps none.
    UValue* mixerValue(std::int32_t tag) const;
    UValue* handOut(UValue* value, std::int32_t tag);
    void parameterChanged(ZSPParamValue& value);
    void programNameChanged();
    void programChosen();
    void stepProgram(std::int32_t tag);
    void switchEffect(bool on);
    void editorSwitched(bool on);
    void selectCurrentProgram();

    ANEffect* effect { nullptr };
    // Tags 0, 1, 2 and 5 when the effect's slot has no value of its own for them.
    FSharedHolder<UValue> ownValues[4];
    FSharedHolder<UStringValue> programName;
    FSharedHolder<UStringListValue> programList;
    std::vector<FSharedHolder<ZSPParamValue>> parameters;
    int parameterCount { 0 };
    int programCount { 0 };
    bool filling { false };
};
