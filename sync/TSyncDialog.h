#pragma once

// "Synchronization Setup": where timecode comes from, which machine control
// the transport drives, the chase options of the MTC reader and the MIDI
// inputs that receive MIDI timecode and MIDI clock. Nothing is stored before
// OK; OK stores the section "Transport", reactivates the two generators and
// tells the transport device to rebind its sync devices.

#include "collect/CmArray.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class PMidiPortSelector;
class PPort;
class UControl;
class UIntValue;
class UView;

class TSyncDialog : public UModalDialog {
    TARVEX_CLASS(TSyncDialog)

    static constexpr const char* startUpHookName { "TSyncDialog" };
    static constexpr const char* section { "Transport" };
    static constexpr const char* timecodeSourceKey { "TimecodeSource" };
    static constexpr const char* machineControlKey { "MachineControl" };
    static constexpr const char* dropOutFramesKey { "DropOutFrames" };
    static constexpr const char* lockFramesKey { "LockFrames" };
    static constexpr const char* ignoreHoursKey { "IgnoreHours" };
    static constexpr const char* mtcSendPortsKey { "MTCSendPorts" };
    static constexpr const char* clockSendPortsKey { "MCLSendPorts" };
    static constexpr const char* mtcGeneratorName { "MTC Generator" };
    static constexpr const char* clockGeneratorName { "MIDI Clock Generator" };
    static constexpr const char* setupChangeMessage { "SyncSetupChange" };
    static constexpr const char* applyMessage { "Apply" };
    static constexpr const char* helpTopic { "syncdialog" };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t firstSourceTag { 4101 };
    static constexpr std::int32_t qornSourceTag { 4105 };
    static constexpr std::int32_t lastSourceTag { 4106 };
    static constexpr std::int32_t firstMachineTag { 4107 };
    static constexpr std::int32_t lastMachineTag { 4110 };
    static constexpr std::int32_t dropOutTag { 4111 };
    static constexpr std::int32_t lockTag { 4112 };
    static constexpr std::int32_t ignoreHoursTag { 4113 };
    // The port lists show this many rows before they scroll.
    static constexpr int portRows { 5 };

    // Whether the engine reads QORN positioning; replaceable for tests.
    using QornProbe = int (*)();
    static QornProbe qornProbe;

    TSyncDialog();
    ~TSyncDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    void apply();
    bool isAccepted() const { return accepted; }
    std::int32_t getSourceTag() const { return sourceTag; }
    std::int32_t getMachineTag() const { return machineTag; }
    // The control of a tag, null when the dialog has none.
    UControl* findControl(std::int32_t tag) const;
    UIntValue* findValue(std::int32_t tag) const;
    // The MIDI ports ticked to send MIDI timecode and MIDI clock.
    PMidiPortSelector* getMtcPortSelector() const { return mtcSelector; }
    PMidiPortSelector* getClockPortSelector() const { return clockSelector; }

    // Built, run modally and released (the transport device's "Sync Setup").
    static void open();
    // The start-up hook: the first defaults of the keys the section lacks.
    static bool storeFirstDefaults();

private:
    struct Choice {
        std::int32_t tag { 0 };
        std::unique_ptr<UIntValue> value;
        UControl* control { nullptr };
    };
    UIntValue* addChoice(std::int32_t tag, int minimum, int maximum, int initial);
    // Each group answers its bottom edge.
    // A group one column wide, or as many columns wide as given.
    int addGroupFrame(const char* title, int left, int top, int rows, int columns = 1);
    int addRadioGroup(const char* title, int left, int top, std::int32_t firstTag, std::int32_t lastTag,
                      std::int32_t selected, const char* const* titles);
    int addPortList(const char* title, int left, int top, CmArray& chosen, const char* key,
                    PMidiPortSelector*& selector);
    int embedSetupView(const char* deviceName, const char* title, int left, int top);
    void select(std::int32_t tag);
    void storePorts(const CmArray& chosen, const char* key, const char* generatorName) const;

    std::vector<Choice> choices;
    // The studio's MIDI ports, offered in both lists, and the ticked ones of each (none owned).
    CmArray ports;
    CmArray mtcChosen;
    CmArray clockChosen;
    PMidiPortSelector* mtcSelector { nullptr };
    PMidiPortSelector* clockSelector { nullptr };
    std::vector<UView*> setupViews;
    std::int32_t sourceTag { firstSourceTag };
    std::int32_t machineTag { firstMachineTag };
    bool accepted { false };
};
