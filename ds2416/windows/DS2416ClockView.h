#pragma once

// The clock section of one DS2416 board: a button per clock source, the detected sample
// rate, the vari-speed knob and the digital output's format switch. A button chosen is
// passed to the word-clock channel's source as the user's edit, so a source the card
// refuses springs back; on every idle tick the buttons follow the card's source.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

class DS2416ClockSelectionValue;
class DS2416Device;
class DS2416Wordclock;
class USwitch;
class UValue;

class DS2416ClockView : public UView {
    TARVEX_CLASS(DS2416ClockView)

    static constexpr int sourceCount { 8 };
    static constexpr std::int32_t idleMessage { 1000 };
    static constexpr std::uint16_t sourceButtonStyle { 0x302 };
    static constexpr std::uint16_t formatSwitchStyle { 0x301 };

    // The class registry's: nothing shown, no idle task.
    DS2416ClockView() = default;
    DS2416ClockView(DS2416Device* device, DS2416Wordclock* wordclock);
    DS2416ClockView(const DS2416ClockView&) = delete;
    DS2416ClockView& operator=(const DS2416ClockView&) = delete;
    ~DS2416ClockView() override;

    CmObject* clone() const override { return nullptr; }
    // A source button the user chose.
    void update(CmObject* sender, FChangeMessage message) override;
    // The idle tick.
    int handleMessage(FMessage* message) override;

    DS2416Device* getDevice() const { return device; }
    DS2416Wordclock* getWordclock() const { return wordclock; }
    // Source 1..8.
    DS2416ClockSelectionValue* getSelection(int source) const;
    USwitch* getSourceButton(int source) const;

private:
    void showCardSource();

    DS2416Device* device { nullptr };
    DS2416Wordclock* wordclock { nullptr };
    UValue* clockSource { nullptr };
    FSharedHolder<DS2416ClockSelectionValue> selections[sourceCount];
    USwitch* sourceButtons[sourceCount] {};
    bool idleTask { false };
};
