#pragma once

// "Metronome Setup": the metronome's MIDI click (on or off, output port,
// channel, high and low note and velocity), its audio click and volume, the
// precount bars and whether it clicks in play and in record. A changed note,
// velocity or channel is heard at once as a test note, a moved volume as the
// engine's click volume. Nothing is stored before OK; OK stores every value
// under the metronome's name and reactivates it.

#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class PPort;
class TMetronome;
class UControl;
class UValue;

class TMetronomeDialog : public UModalDialog {
    TARVEX_CLASS(TMetronomeDialog)

    static constexpr const char* title { "Metronome Setup" };
    static constexpr const char* helpTopic { "metronomedialog" };
    static constexpr const char* notConnected { "Not Connected" };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t outputTag { 1000 };
    static constexpr std::int32_t midiClickTag { 1001 };
    static constexpr std::int32_t highNoteTag { 1002 };
    static constexpr std::int32_t highVelocityTag { 1003 };
    static constexpr std::int32_t lowNoteTag { 1004 };
    static constexpr std::int32_t lowVelocityTag { 1005 };
    static constexpr std::int32_t audioClickTag { 1006 };
    static constexpr std::int32_t volumeTag { 1007 };
    static constexpr std::int32_t precountBarsTag { 1008 };
    static constexpr std::int32_t inPlayTag { 1009 };
    static constexpr std::int32_t inRecordTag { 1010 };
    static constexpr std::int32_t channelTag { 4006 };
    static constexpr double testNoteLength { 0.125 };

    // For the program's metronome (none: the dialog stores nothing).
    TMetronomeDialog();
    ~TMetronomeDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // Stores every value and reactivates the metronome.
    void apply();
    bool isAccepted() const { return accepted; }
    UValue* findValue(std::int32_t tag) const;
    UControl* findControl(std::int32_t tag) const;
    // The output ports listed after "Not Connected" (item n + 1 is port n).
    const std::vector<PPort*>& getPorts() const { return ports; }

private:
    struct Choice {
        std::int32_t tag { 0 };
        std::unique_ptr<UValue> value;
        UControl* control { nullptr };
    };
    UValue* addChoice(std::int32_t tag, int minimum, int maximum, const char* key, int fallback, int shownOffset = 0);
    // The same for a value of the caller's kind (a note shown by its name, a velocity).
    UValue* addChoice(std::int32_t tag, UValue* value, const char* key, int fallback);
    void addNumber(std::int32_t tag, const char* label, int left, int top);
    void addCheckBox(std::int32_t tag, const char* label, int left, int top);
    void addOutputMenu(int left, int top);
    void addVolumeSlider(int left, int top);
    int storedOutputItem() const;
    void sendTestNote(bool high) const;
    int valueOf(std::int32_t tag) const;

    TMetronome* metronome { nullptr };  // not owned
    std::vector<Choice> choices;
    std::vector<PPort*> ports;
    bool accepted { false };
};
