#pragma once

// The Radikal SAC-2k surface: a bank-and-control-map remote with a fixed map
// and three banks on the engine mixer, to which the driver adds the three
// text displays (names, values for a second after a dial turns, labels), the
// seven-segment time display, the lamp groups of layers and banks, button
// lamps that follow every change, and the surface reset.

#include "collect/FSharedHolder.h"
#include "remote/PUniRemote.h"
#include "remote/sac2k/PSAC2kDisplay.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

class PSAC2kNullValue;
class PUniRemoteControlEntry;
class UValue;

class PSAC2kRemote : public PUniRemote {
    TARVEX_CLASS(PSAC2kRemote)

    static constexpr const char* remoteName { "Radikal SAC-2k" };
    static constexpr const char* commandCategoryName { "SAC-2k" };
    static constexpr int displayCount { 3 };
    static constexpr int midiChannel { 15 };
    static constexpr int cellWidth { 10 };
    static constexpr int cellsPerRow { 4 };
    static constexpr int lastCellAddress { 23 };
    static constexpr std::int32_t nullValueTag { 0 };
    static constexpr std::chrono::milliseconds valueRowTimeout { 1000 };
    // Display controllers: 0x70 + 3d sets the column (plus 64 for line 1), 0x71 + 3d one character.
    static constexpr int displayPositionController { 0x70 };
    static constexpr int displayCharacterController { 0x71 };
    static constexpr int displayControllerStride { 3 };
    // Time display: 103 sets the digit position, 104 fills one digit.
    static constexpr int timePositionController { 103 };
    static constexpr int timeDigitController { 104 };
    static constexpr int timeDigitCount { 8 };
    static constexpr int resetController { 120 };
    // Lamp messages: controller 1 lights, 0 darkens, the value names the lamp.
    static constexpr int lampOn { 1 };
    static constexpr int lampOff { 0 };

    // One lamp of a lamp group; -1 has none.
    struct Lamp {
        const char* name;
        int lamp;
    };

    PSAC2kRemote();
    PSAC2kRemote(const PSAC2kRemote&) = delete;
    PSAC2kRemote& operator=(const PSAC2kRemote&) = delete;
    ~PSAC2kRemote() override;

    // Registers the component "Radikal SAC-2k".
    static bool startUp();

    // The idle tick ends the value row when its second is over and flushes the displays.
    int handleMessage(FMessage* message) override;
    // 101: the Device Setup panel of a MIDI remote; no tables and no status panel.
    CmObject* openWindow(int kind) override;
    bool activate() override;
    bool deactivate() override;
    // 0: the value that does nothing; 1024: the bank selector.
    UValue* getParameter(std::int32_t tag) const override;
    // The surface reset, bank 0, then the layers "Pan", "Mute" and "Recall".
    void refreshParameters() override;
    void showControlText(const PUniRemoteControlEntry& entry, int control, const char* text) override;
    void applyControlValue(int control, int raw) override;
    // A button's lamp follows every change of its value.
    bool parameterChanged(int control, UValue* value) override;
    void selectBank(int index) override;
    // Layers with a lamp of the layer group also rewrite the displays.
    bool selectLayerByName(const char* layerName) override;

    // The displays.
    void setRowText(const char* text, int display, int row, int column, int width);
    void setLineRow(int row);
    void flushDisplay();
    const PSAC2kDisplay& getDisplay(int index) const { return displays[index]; }
    // Lights the first lamp of the table whose name the text holds and darkens the others.
    bool selectLamp(const char* text, const Lamp* table, int count);
    void showDialNames();
    void showTime();
    const std::string& getShownDigits() const { return shownDigits; }
    const std::string& getLayerName() const { return layerName; }

    static const std::array<Lamp, 14> layerLamps;
    static const std::array<Lamp, 2> muteSoloLamps;
    static const std::array<Lamp, 2> recallStoreLamps;
    static const std::array<Lamp, 4> bankLamps;
    // The seven-segment patterns of the digits 0 to 9.
    static const std::array<std::uint8_t, 10> digitPatterns;

private:
    // The remote's dependency on the time value is the generic remote's (once
    // per binding), so the time display listens through a dependent of its
    // own that hears each change once.
    class TimeWatcher : public CmObject {
    public:
        explicit TimeWatcher(PSAC2kRemote& owner) : owner(owner) { }
        void update(CmObject* sender, FChangeMessage message) override;

    private:
        PSAC2kRemote& owner;
    };

    void watchTime(UValue* value);
    void endValueRow();
    void flushLine(int display, int line);
    void dialLabel(int dial, std::string& label) const;
    PController* resolveController(const PUniRemoteBank& bank, int device, std::int32_t chan) const;

    UValue* timeValue { nullptr };
    TimeWatcher timeWatcher { *this };
    FSharedHolder<PSAC2kNullValue> nullValue;
    std::string shownDigits;
    std::array<PSAC2kDisplay, displayCount> displays {};
    std::string layerName;
};
