#pragma once

// The driver of the Velmorant Tovrane surface: a bank-and-map remote with a
// built-in control map and banks, a 4 x 40 text shadow of which two rows are
// on the surface's two display lines, lamp groups, encoder set-ups, a keypad
// with modes and a command history, and the surface's own settings.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "remote/PRemoteCommandButton.h"
#include "remote/PUniRemote.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GCommand;
class PTovraneOutputHold;
class PTovraneRemoteBank;

class PTovraneRemote : public PUniRemote {
    TARVEX_CLASS(PTovraneRemote)

    static constexpr const char* deviceName { "Velmorant Tovrane" };
    static constexpr const char* cardDeviceName { "Yamaha DS2416" };
    static constexpr const char* category { "Tovrane" };
    static constexpr int rowCount { 4 };
    static constexpr int rowWidth { 40 };
    static constexpr int lineCount { 2 };
    static constexpr int cellCount { 32 };
    static constexpr int dialCount { 8 };
    static constexpr int firstDial { 9 };
    static constexpr int faderCount { 9 };
    static constexpr int pageValueCount { 28 };
    static constexpr int keypadModeCount { 8 };
    static constexpr int commandButtonCount { 100 };
    static constexpr int cardWideChannels { 51 };
    static constexpr std::chrono::milliseconds valueRowHold { 1200 };
    // How long the output's sockets stay connected after a disconnection.
    static constexpr std::chrono::milliseconds disconnectionHold { 100 };
    // Parameters.
    enum Tag : std::int32_t {
        contrastTag = 4096,
        brightnessTag = 4097,
        touchSenseTag = 4098,
        nullTag = 4099,
        motorsTag = 4100,
        insertLayerTag = 4101,
        sendLayerTag = 4102,
        masterFxLayerTag = 4103,
        instrumentLayerTag = 4104,
        dynamicsTypeTag = 4106,
        cardSendLayerTag = 4107,
        firstStripTag = 4112,
        lastStripTag = 4119,
    };
    // Keypad modes: indices into the keypad lamps.
    enum KeypadMode : int {
        windowSetsMode,
        jumpMode,
        captureMode,
        deleteMode,
        faderSetsMode,
        functionMode,
        dataMode,
        cursorMode
    };
    // One lamp of a group: its name and its code (controller x 256 + button; bit 0 its state).
    struct Lamp {
        const char* name;
        std::uint16_t code;
    };
    using CellWidths = std::array<std::uint8_t, cellCount>;
    using PageValues = std::array<UIntValue*, pageValueCount>;

    static const CellWidths uniformWidths;
    static const CellWidths pairedWidths;
    static const CellWidths effectWidths;
    static Lamp modeLamps[29];
    static Lamp bankLamps[5];
    static Lamp keypadLamps[keypadModeCount];

    PTovraneRemote();
    ~PTovraneRemote() override;

    // Registers the component "Velmorant Tovrane" (one instance).
    static bool startUp();

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool deactivate() override;
    void refreshParameters() override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    bool getParameterText(std::int32_t id, CmText& text, std::int32_t width) const override;
    UValue* getParameter(std::int32_t id) const override;
    // 101: the ports and the command button list.
    CmObject* openWindow(int kind) override;

    void sendControlValue(const PUniRemoteControlEntry& entry, int control, int raw) override;
    void sendControlText(const PUniRemoteControlEntry& entry, int control, UValue* value) override;
    void showControlText(const PUniRemoteControlEntry& entry, int control, const char* text) override;
    void applyControlValue(int control, int raw) override;
    bool parameterChanged(int control, UValue* value) override;
    void selectBank(int index) override;
    bool selectLayerByName(const char* layerName) override;

    // The surface's own width rules: up to 5 right-aligned, above 10 left-aligned.
    static std::string fitText(const char* source, int width, int alignment);

    // The display shadow.
    void setRowText(const char* text, int row, int column, int width);
    void setLineRow(int line, int row);
    int getLineRow(int line) const { return lineRows[line]; }
    std::string getRowText(int row) const { return std::string(rowText[row].data(), rowWidth); }
    void setCellWidths(const CellWidths* widths) { cellWidths = widths; }
    const CellWidths* getCellWidths() const { return cellWidths; }
    void flushDisplay();
    // "Switch Display": the values row on line 0, or back.
    bool switchDisplay();
    int getSavedLineRow() const { return savedLineRow; }
    void dropValueRow() { savedLineRow = -1; }

    // The surface's messages.
    void sendEncoderSetup(int encoder, int mode, int resolution, int steps);
    void sendContrast(int contrast, int touchSense);
    void sendBrightness(int brightness);
    bool selectLamp(const char* text, Lamp* table, int count);
    static std::uint8_t sysexChecksum(const std::uint8_t* bytes, int count);

    bool getCommandButtonCommand(int number, CmText& outCategory, CmText& outCommand) const;
    PTovraneRemoteBank* getTovraneBank() const;
    const CmText& getPageGroupName() const { return pageGroupName; }
    void setPageGroupName(const char* name) { pageGroupName.assign(name); }
    int getKeypadMode() const { return keypadMode; }
    bool hasCard() const { return static_cast<bool>(dynamicsTypeValue); }
    UIntValue& getMotors() { return *motorsValue; }
    UIntValue& getContrast() { return *contrastValue; }
    UIntValue& getBrightness() { return *brightnessValue; }

    // Key presses for the focused window of our own window system.
    static void simulateKey(int character, int keyCode);
    static int toVirtualKey(int character, int keyCode);

protected:
    // Tick counts of the values row.
    std::int64_t tickCount() const;

private:
    struct EncoderSetup {
        int mode { -1 };
        int resolution { -1 };
        int steps { -1 };
        UValue* bound { nullptr };
        int twoStateSent { -1 };
    };
    struct RecentCommands {
        std::unique_ptr<GCommand> previous;
        std::unique_ptr<GCommand> last;
    };

    // PTovraneRemote.cpp
    void makeValues();
    void makePageValues();
    void makeBanks();
    void addOwnBank(PUniRemoteBank* bank);
    bool handleLayerValue(UValue* value);
    bool handleOwnAction(const CmText& actionCategory, const CmText& name);
    void idleValueRow();
    // PTovraneRemoteMap.cpp
    static PUniRemoteControlMap* makeControlMap();
    // PTovraneRemoteKeypad.cpp
    void keypadDigit(int digit);
    void keypadEnter();
    void zap();
    void cursorKey(const CmText& name);

    std::vector<FSharedHolder<UIntValue>> ownedPageValues;
    PageValues pageValues {};
    PageValues groupPageValues {};
    PageValues cardPageValues {};
    CmText pageGroupName;
    std::array<std::array<char, rowWidth>, rowCount> rowText {};
    std::array<std::int16_t, lineCount> lineRows { 0, 1 };
    std::int64_t valueRowTime { 0 };
    std::int32_t savedLineRow { -1 };
    // "Switch Display" keeps the values row until a dial turns.
    bool valueRowHeld { false };
    const CellWidths* cellWidths { &uniformWidths };
    std::array<std::array<char, rowWidth>, lineCount> sentLines {};
    bool displayDirty { false };
    std::array<EncoderSetup, dialCount> encoderSetup {};
    FSharedHolder<UIntValue> contrastValue;
    FSharedHolder<UIntValue> brightnessValue;
    FSharedHolder<UIntValue> motorsValue;
    FSharedHolder<UIntValue> touchSenseValue;
    FSharedHolder<UIntValue> nullValue;
    FSharedHolder<UIntValue> insertLayerValue;
    FSharedHolder<UIntValue> sendLayerValue;
    FSharedHolder<UIntValue> masterFxLayerValue;
    FSharedHolder<UIntValue> instrumentLayerValue;
    FSharedHolder<UIntValue> dynamicsTypeValue;
    FSharedHolder<UIntValue> cardSendLayerValue;
    int keypadTensPending { 0 };
    int keypadTens { 0 };
    int keypadMode { windowSetsMode };
    std::array<RecentCommands, keypadModeCount> recentCommands {};
    std::array<PRemoteCommandButton, commandButtonCount> commandButtons {};
    // What was last sent of the surface settings; -1 forgets it.
    int sentContrast { -1 };
    int sentBrightness { -1 };
    int sentTouchSense { -1 };
    bool motorsOn { false };
    std::unique_ptr<PTovraneOutputHold> outputHold;
};
