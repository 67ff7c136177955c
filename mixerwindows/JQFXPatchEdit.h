#pragma once

// The patch editor of a master insert: which master channels feed the insert's inputs, which
// of its outputs come back on which channels and where the channel passes the slot. It edits
// a copy of the slot's patch; OK and Reset hand the copy to the master insert chain.

#include "aoperator/AOPatch.h"
#include "gui/windows/UModalDialog.h"

#include <array>
#include <memory>

class ANEffect;
class AOperator;
class JQFXConnectionView;
class JQFXPatchPinView;
class UValue;

class JQFXPatchEdit : public UModalDialog {
    TARVEX_CLASS(JQFXPatchEdit)

    static constexpr int maxChannels { 8 };
    static constexpr int okTag { 0 };
    static constexpr int cancelTag { 1 };
    static constexpr int resetTag { 2 };
    static constexpr const char* helpTopic { "patch/editor" };
    static constexpr const char* titleFormat { "Patch Editor %d - %s" };
    static constexpr const char* resetTitle { "Reset" };
    static constexpr int rowsLeft { 30 };
    static constexpr int rowsWidth { 317 };
    static constexpr int rowsHeight { 120 };
    static constexpr int pinRowHeight { 48 };
    static constexpr int connectionRowHeight { 24 };

    // What one channel of a patch shows.
    enum State { unpatched, feedsOnly, returnsOnly, fullInsert, feedsAndPasses, passesAndReturns };
    struct Reading {
        int state;
        bool through;
        bool inputPin;
        bool outputPin;
    };
    // The one rule by which the editor and the strip's indicator read a channel.
    static Reading readChannel(int inputSource, int outputDestination);
    // The state pins and through flag give.
    static int stateOf(bool inputPin, bool outputPin, bool through);

    JQFXPatchEdit() = default;
    // The effect is not retained; the on value (may be null) is, and is observed.
    JQFXPatchEdit(int slot, ANEffect* effect, int channels, UValue* onValue);
    JQFXPatchEdit(const JQFXPatchEdit&) = delete;
    JQFXPatchEdit& operator=(const JQFXPatchEdit&) = delete;
    ~JQFXPatchEdit() override;

    void update(CmObject* sender, FChangeMessage message) override;

    void readPatch();
    void writePatch();
    // After the user moved a pin or toggled a through connection.
    void pinsChanged();

    int getChannelCount() const { return channelCount; }
    int getSlot() const { return slotIndex; }
    int getColumnWidth() const { return columnWidth; }
    const AOPatch& getPatch() const { return *patch; }
    UValue* getInputPin(int channel) const { return inputPins[channel]; }
    UValue* getOutputPin(int channel) const { return outputPins[channel]; }
    UValue* getState(int channel) const { return states[channel]; }
    UValue* getThrough(int channel) const { return throughFlags[channel]; }
    JQFXPatchPinView* getInputView() const { return inputView; }
    JQFXPatchPinView* getOutputView() const { return outputView; }
    JQFXConnectionView* getConnectionView() const { return connectionView; }

private:
    void addLabels(int metric3);
    void addSpeakerLabels(int metric3);
    void addResetButton();
    void resetRouting();
    void storePatch();
    void clearAll();
    AOperator* effectOperator() const;

    ANEffect* effect { nullptr };
    std::unique_ptr<AOPatch> patch;
    int channelCount { 0 };
    int slotIndex { 0 };
    int columnWidth { 0 };
    std::array<UValue*, maxChannels> inputPins {};
    std::array<UValue*, maxChannels> outputPins {};
    std::array<UValue*, maxChannels> states {};
    std::array<UValue*, maxChannels> throughFlags {};
    UValue* onValue { nullptr };
    JQFXPatchPinView* inputView { nullptr };
    JQFXPatchPinView* outputView { nullptr };
    JQFXConnectionView* connectionView { nullptr };
};
