#pragma once

// The JLCooper CS-10 control station: eight faders and eight strip keys over
// a bank of eight engine mixer channels (the keys solo, mute, arm or select
// as the mode key sets), six knobs on the selected channel, transport keys, a
// jog wheel and assignable function, cursor and wheel keys. Lamps go back to
// the surface in a system-exclusive message each.

#include "remote/PMidiRemote.h"
#include "remote/PRemoteCommandButton.h"

#include <array>
#include <cstdint>

class PDevice;
class UValue;

class PJlcRemote : public PMidiRemote {
    TARVEX_CLASS(PJlcRemote)

    static constexpr const char* remoteName { "JLCooper CS-10" };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* transportName { "Transport" };
    static constexpr int stripCount { 8 };
    static constexpr int knobCount { 6 };
    // Strip modes of the mode key, in its order.
    enum StripMode : int { soloMode = 0, muteMode = 1, recordMode = 2, selectMode = 3, modeCount = 4 };
    // Lamps: the strips 0-7, the modes (mode m lights 11 - m), the null indicators, record.
    static constexpr int firstModeLamp { 11 };
    static constexpr int nullBelowLamp { 12 };
    static constexpr int nullAboveLamp { 13 };
    static constexpr int recordLamp { 18 };
    static constexpr int lampTestCount { 21 };
    // Each lamp of the reset's lamp test is lit, then darkened, this long.
    static constexpr double lampTestStep { 0.030 };
    static constexpr int lampOn { 127 };
    // Parameters.
    static constexpr std::int32_t volumeTag { 1025 };
    static constexpr std::int32_t panTag { 1026 };
    static constexpr std::int32_t muteTag { 1027 };
    static constexpr std::int32_t soloTag { 1028 };
    static constexpr std::int32_t recordEnableTag { 4002 };
    static constexpr std::int32_t selectedChannelTag { 4000 };
    static constexpr std::int32_t startTag { 4017 };
    static constexpr std::int32_t stopTag { 4018 };
    static constexpr std::int32_t forwardTag { 4019 };
    static constexpr std::int32_t rewindTag { 4020 };
    static constexpr std::int32_t recordTag { 4021 };
    // The jog wheel moves the shown position by its step squared, in these seconds.
    static constexpr double jogUnit { 0.5 * 0.04 };

    PJlcRemote();
    PJlcRemote(const PJlcRemote&) = delete;
    PJlcRemote& operator=(const PJlcRemote&) = delete;
    ~PJlcRemote() override;

    // Registers the component "JLCooper CS-10".
    static bool startUp();

    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    // The surface reset: bank, Shift and selection back to 0, the strips bound
    // again, the lamp test, then solo mode.
    void refreshParameters() override;
    void handleMidiInput(PMidiEvent* event) override;
    void releaseTouches() override;

    int getBank() const { return bank; }
    int getStripMode() const { return stripMode; }
    int getSelectedStrip() const { return selectedStrip; }
    UValue* getVolumeValue(int strip) const { return strips[strip].volume; }
    UValue* getKnobValue(int knob) const { return knobValues[knob]; }

protected:
    // The program clock in seconds; the lamp test stamps its messages from it.
    virtual double clockNow() const;

private:
    struct Strip {
        UValue* volume { nullptr };
        UValue* solo { nullptr };
        UValue* mute { nullptr };
        UValue* record { nullptr };
    };
    enum TransportKey : int { startKey, stopKey, forwardKey, rewindKey, recordKey, transportKeyCount };

    // Input, by key.
    void handleKey(int key, int value);
    void handleTransportKey(int key, int value);
    void handleShift(int value);
    void handleFunctionKey(int index, int value);
    void handleStripKey(int strip, int value);
    void handleFader(int strip, int value);
    void handleKnob(int knob, int value);
    void handleJog(int value);
    void pressCommand(const char* name, bool pressed);
    void showNull(int current, int wanted);

    // Bindings.
    void refreshStrips();
    void bindKnobs();
    void unbindAll();
    void takeTransport();
    void dropTransport();
    void takeMixer();
    void dropMixer();
    void observe(UValue*& slot, UValue* value);
    void forget(UValue*& slot);

    // Lamps.
    void setStripMode(int mode);
    void sendStripLamps();
    void sendLamp(int lamp, bool on);
    void runLampTest();

    PRemoteCommandButton* findButton(const char* name);

    PDevice* mixer { nullptr };
    UValue* selectValue { nullptr };
    std::array<UValue*, transportKeyCount> transportValues {};
    std::array<Strip, stripCount> strips {};
    std::array<UValue*, knobCount> knobValues {};
    int bank { 0 };
    int stripMode { soloMode };
    int selectedStrip { 0 };
    int shiftHeld { 0 };
    // Lamp messages wait for the end of a running lamp test, so that the test
    // does not darken what was lit after it began.
    double lampsFreeAt { 0.0 };
    std::array<PRemoteCommandButton, 31> buttons {};
};
