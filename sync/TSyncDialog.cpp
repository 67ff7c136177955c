#include "sync/TSyncDialog.h"

#include "collect/CmContainer.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"
#include "midi/PMidiDevice.h"
#include "midi/editors/PMidiPortSelector.h"
#include "storage/FDefaultPool.h"
#include "sync/SyncSendPorts.h"
#include "transport/TransportDevice.h"
#include "zspdll/VE.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(TSyncDialog, UModalDialog, 0)

TSyncDialog::QornProbe TSyncDialog::qornProbe = &VE_canQORNTimeCodeRead;

namespace {

const FInitializer syncDialogHook(&TSyncDialog::storeFirstDefaults, TSyncDialog::startUpHookName);

constexpr int syncDialogLeft { 200 };
constexpr int syncDialogTop { 200 };
constexpr int syncDialogRight { 670 };
constexpr int syncDialogBottom { 520 };
constexpr int syncRowHeight { 20 };
// Wide enough for the longest choice, "QORN Positioning Protocol", and for port names.
constexpr int syncColumnWidth { 200 };
// A group's controls stand this far inside its frame; its title takes the first row.
constexpr int syncGroupInset { 8 };
constexpr int syncMargin { 10 };
constexpr int syncFieldWidth { 50 };
// The help, OK and Cancel buttons' row under the groups.
constexpr int syncButtonRow { 24 };
constexpr int syncMinimumDropOut { 3 };
constexpr int syncMaximumFrames { 1000 };
constexpr int syncMinimumLock { 1 };
// Shown when the store has no value yet.
constexpr int syncShownDropOut { 6 };
constexpr int syncShownLock { 3 };
constexpr int syncFirstDropOut { 10 };
constexpr int syncFirstLock { 5 };

// The studio device each button stands for, by tag; "None" for the first.
constexpr const char* const syncSourceDevices[] { "None",           "MTC Reader",     "9-Pin Device 1",
                                                  "9-Pin Device 2", "ZSP Multitrack", "ZSP System Link" };
constexpr const char* const syncSourceTitles[] {
    "None", "MIDI Timecode", "9-Pin Device 1", "9-Pin Device 2", "QORN Positioning Protocol", "Zsp System Link", nullptr
};
constexpr const char* const syncMachineDevices[] { "None", "MMC Master", "9-Pin Device 1", "9-Pin Device 2" };
constexpr const char* const syncMachineTitles[] { "None", "MIDI Machine Control", "9-Pin Device 1", "9-Pin Device 2",
                                                  nullptr };

template <std::size_t count>
std::int32_t syncTagOfDevice(const char* const (&devices)[count], std::int32_t firstTag, const char* stored) {
    if (!stored) return firstTag;
    for (std::size_t index = 1; index < count; ++index)
        if (CmText(stored) == CmText(devices[index])) return firstTag + static_cast<std::int32_t>(index);
    return firstTag;
}

int syncStoredInt(const char* key, int missing) {
    std::int32_t value = missing;
    FDefaultPool::getGlobal()->readInt(TSyncDialog::section, key, value);
    return value;
}

// Device name, input name pairs.
std::vector<std::pair<CmText, CmText>> syncStoredPorts(const char* key) {
    std::vector<std::pair<CmText, CmText>> pairs;
    const CmContainer* texts = syncsendports::readPairs(key);
    if (!texts) return pairs;
    for (int index = 0; index + 1 < texts->getCount(); index += 2) {
        const auto* device = dynamic_cast<const CmString*>(texts->at(index));
        const auto* input = dynamic_cast<const CmString*>(texts->at(index + 1));
        if (device && input) pairs.emplace_back(device->getText(), input->getText());
    }
    return pairs;
}

}  // namespace

TSyncDialog::TSyncDialog()
    : UModalDialog(URect(syncDialogLeft, syncDialogTop, syncDialogRight, syncDialogBottom), 1,
                   "Synchronization Setup") {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    sourceTag = syncTagOfDevice(syncSourceDevices, firstSourceTag, defaults->getString(section, timecodeSourceKey));
    machineTag = syncTagOfDevice(syncMachineDevices, firstMachineTag, defaults->getString(section, machineControlKey));
    int bottom = addRadioGroup("Timecode Source", syncMargin, syncMargin, firstSourceTag, lastSourceTag, sourceTag,
                               syncSourceTitles);
    if (UControl* qorn = findControl(qornSourceTag)) qorn->setEnabled(qornProbe && qornProbe() != 0);
    bottom = std::max(bottom, addRadioGroup("Machine Control", syncMargin + syncColumnWidth, syncMargin,
                                            firstMachineTag, lastMachineTag, machineTag, syncMachineTitles));

    const int optionsLeft = syncMargin + 2 * syncColumnWidth;
    UIntValue* dropOut =
        addChoice(dropOutTag, syncMinimumDropOut, syncMaximumFrames, syncStoredInt(dropOutFramesKey, syncShownDropOut));
    UIntValue* lock =
        addChoice(lockTag, syncMinimumLock, syncMaximumFrames, syncStoredInt(lockFramesKey, syncShownLock));
    UIntValue* hours = addChoice(ignoreHoursTag, 0, 1, syncStoredInt(ignoreHoursKey, 1) != 0 ? 1 : 0);
    const int optionsBottom = addGroupFrame("Options", optionsLeft, syncMargin, 3);
    const auto rowFrame = [optionsLeft](int row) {
        const int top = syncMargin + (row + 1) * syncRowHeight;
        return URect(optionsLeft + syncGroupInset, top, optionsLeft + syncColumnWidth - 2 * syncGroupInset,
                     top + syncRowHeight - 2);
    };
    auto* dropOutBox = new UValueBox(rowFrame(0), 0, dropOut, "Drop Out Time", syncFieldWidth);
    auto* lockBox = new UValueBox(rowFrame(1), 0, lock, "Lock Time", syncFieldWidth);
    auto* hoursBox = new UCheckBox(rowFrame(2), hours, "Ignore Hours");
    for (UControl* control :
         { static_cast<UControl*>(dropOutBox), static_cast<UControl*>(lockBox), static_cast<UControl*>(hoursBox) }) {
        addSubview(control);
        for (Choice& choice : choices)
            if (choice.value.get() == control->getValueObject()) choice.control = control;
    }

    // The devices' port settings, one group above the other under the two columns: their menus
    // are as wide as the longest port name, wider than one column.
    bottom = embedSetupView("MMC Master", "MIDI Machine Control Settings", syncMargin, bottom + syncMargin);
    bottom = embedSetupView("MTC Reader", "MIDI Timecode Settings", syncMargin, bottom + syncMargin);

    if (const PStudio* studio = PStudio::get()) {
        const int count = studio->countPorts(true, "PMidiEvent");
        for (int index = 1; index <= count; ++index)
            if (PPort* port = studio->findPort(index, true, "PMidiEvent")) ports.add(port);
    }
    const int timecodeBottom = addPortList("Send MIDI Timecode", optionsLeft, optionsBottom + syncMargin, mtcChosen,
                                           mtcSendPortsKey, mtcSelector);
    bottom = std::max(bottom, addPortList("Send MIDI Clock", optionsLeft, timecodeBottom + syncMargin, clockChosen,
                                          clockSendPortsKey, clockSelector));

    // The groups set the dialog's size; the buttons go under the lowest of them.
    setSize(UPoint(syncMargin * 2 + 3 * syncColumnWidth, bottom + syncMargin * 2 + syncButtonRow));
    addHelpButton(helpTopic);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

TSyncDialog::~TSyncDialog() = default;

UIntValue* TSyncDialog::addChoice(std::int32_t tag, int minimum, int maximum, int initial) {
    auto* value = new UIntValue(minimum, maximum);
    value->setValue(std::clamp(initial, minimum, maximum));
    value->setClient(this, tag);
    choices.push_back(Choice { tag, std::unique_ptr<UIntValue>(value), nullptr });
    return value;
}

int TSyncDialog::addGroupFrame(const char* title, int left, int top, int rows, int columns) {
    const int bottom = top + (rows + 1) * syncRowHeight + syncGroupInset / 2;
    addSubview(new UFrame(URect(left, top, left + columns * syncColumnWidth - syncGroupInset, bottom),
                          UFrame::groupStyle, title));
    return bottom;
}

int TSyncDialog::addRadioGroup(const char* title, int left, int top, std::int32_t firstTag, std::int32_t lastTag,
                               std::int32_t selected, const char* const* titles) {
    int rows = 0;
    while (firstTag + rows <= lastTag && titles[rows]) ++rows;
    const int bottom = addGroupFrame(title, left, top, rows);
    for (std::int32_t tag = firstTag; tag < firstTag + rows; ++tag) {
        const int rowTop = top + (tag - firstTag + 1) * syncRowHeight;
        UIntValue* value = addChoice(tag, 0, 1, tag == selected ? 1 : 0);
        auto* button = new URadioButton(URect(left + syncGroupInset, rowTop,
                                              left + syncColumnWidth - 2 * syncGroupInset, rowTop + syncRowHeight - 2),
                                        value, titles[tag - firstTag]);
        choices.back().control = button;
        addSubview(button);
    }
    return bottom;
}

// The stored ports of the key start ticked; the list lies in a group of its own.
int TSyncDialog::addPortList(const char* title, int left, int top, CmArray& chosen, const char* key,
                             PMidiPortSelector*& selector) {
    const int bottom = addGroupFrame(title, left, top, portRows);
    const auto stored = syncStoredPorts(key);
    for (int index = 0; index < ports.getCount(); ++index) {
        auto* port = static_cast<PPort*>(ports.at(index));
        const PDevice* device = port->getDevice();
        const CmText deviceName = device ? device->getNameText() : CmText("");
        const CmText portName = port->getNameText();
        if (std::any_of(stored.begin(), stored.end(),
                        [&](const auto& pair) { return pair.first == deviceName && pair.second == portName; }))
            chosen.add(port);
    }
    const int listTop = top + syncRowHeight;
    selector = new PMidiPortSelector(URect(left + syncGroupInset, listTop, left + syncColumnWidth - 2 * syncGroupInset,
                                           listTop + portRows * syncRowHeight - 2),
                                     0, &ports, &chosen);
    addSubview(selector);
    return bottom;
}

int TSyncDialog::embedSetupView(const char* deviceName, const char* title, int left, int top) {
    PStudio* studio = PStudio::get();
    PDevice* device = studio ? studio->findDeviceByName(deviceName) : nullptr;
    if (!device) return top;
    auto* view = dynamic_cast<UView*>(device->openWindow(PMidiDevice::setupViewKind));
    if (!view) return top;
    const URect frame = view->getFrame();
    const int rows = (frame.getHeight() + syncRowHeight - 1) / syncRowHeight;
    const int bottom = addGroupFrame(title, left, top, rows, 2);
    view->setFrame(URect(left + syncGroupInset, top + syncRowHeight, left + syncGroupInset + frame.getWidth(),
                         top + syncRowHeight + frame.getHeight()),
                   false);
    addSubview(view);
    setupViews.push_back(view);
    return bottom;
}

UControl* TSyncDialog::findControl(std::int32_t tag) const {
    for (const Choice& choice : choices)
        if (choice.tag == tag) return choice.control;
    return nullptr;
}

UIntValue* TSyncDialog::findValue(std::int32_t tag) const {
    for (const Choice& choice : choices)
        if (choice.tag == tag) return choice.value.get();
    return nullptr;
}

// A radio button turned on turns the others of its group off.
void TSyncDialog::select(std::int32_t tag) {
    const bool source = tag >= firstSourceTag && tag <= lastSourceTag;
    const std::int32_t first = source ? firstSourceTag : firstMachineTag;
    const std::int32_t last = source ? lastSourceTag : lastMachineTag;
    (source ? sourceTag : machineTag) = tag;
    for (std::int32_t other = first; other <= last; ++other) {
        UIntValue* value = findValue(other);
        if (!value) continue;
        const int wanted = other == tag ? 1 : 0;
        if (value->getValue() == wanted) continue;
        value->setNotifyEnabled(false);
        value->setValue(wanted);
        value->setNotifyEnabled(true);
    }
}

void TSyncDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    const std::int32_t tag = value->getTag();
    if (tag == okTag) {
        apply();
        accepted = true;
        close();
        return;
    }
    if (tag == cancelTag) {
        close();
        return;
    }
    if (tag >= firstSourceTag && tag <= lastMachineTag && value->getValue() != 0) select(tag);
}

void TSyncDialog::apply() {
    for (UView* view : setupViews) {
        FMessage applyNow(applyMessage);
        view->handleMessage(&applyNow);
    }
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    defaults->setString(section, timecodeSourceKey, syncSourceDevices[sourceTag - firstSourceTag]);
    defaults->setString(section, machineControlKey, syncMachineDevices[machineTag - firstMachineTag]);
    defaults->setInt(section, dropOutFramesKey, findValue(dropOutTag)->getValue());
    defaults->setInt(section, lockFramesKey, findValue(lockTag)->getValue());
    defaults->setInt(section, ignoreHoursKey, findValue(ignoreHoursTag)->getValue());
    storePorts(mtcChosen, mtcSendPortsKey, mtcGeneratorName);
    storePorts(clockChosen, clockSendPortsKey, clockGeneratorName);
    if (TransportDevice* device = TransportDevice::get()) {
        FMessage changed(setupChangeMessage);
        device->handleMessage(&changed);
    }
}

// In the order the studio lists them, not the order they were ticked in.
void TSyncDialog::storePorts(const CmArray& chosen, const char* key, const char* generatorName) const {
    std::vector<CmText> texts;
    for (int index = 0; index < ports.getCount(); ++index) {
        const auto* port = static_cast<const PPort*>(ports.at(index));
        const PDevice* device = port->getDevice();
        if (!device || chosen.indexOf(port) < 0) continue;
        texts.push_back(device->getNameText());
        texts.push_back(port->getNameText());
    }
    std::vector<const char*> names;
    for (const CmText& text : texts) names.push_back(text.getChars());
    syncsendports::storePairs(key, names.data(), static_cast<int>(names.size()));
    PStudio* studio = PStudio::get();
    if (PDevice* generator = studio ? studio->findDeviceByName(generatorName) : nullptr) generator->reactivate(0);
}

void TSyncDialog::open() {
    FSharedHolder<TSyncDialog> dialog(new TSyncDialog());
    dialog->run();
}

// Key by key: the section is shared with the clock generators and the
// transport's own settings, which may be stored before this hook runs, and a
// first start must still find the synchronisation's defaults.
bool TSyncDialog::storeFirstDefaults() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return true;
    const auto storeText = [&](const char* key, const char* text) {
        if (!defaults->findString(section, key)) defaults->setString(section, key, text);
    };
    const auto storeInt = [&](const char* key, std::int32_t value) {
        std::int32_t stored = 0;
        if (!defaults->readInt(section, key, stored)) defaults->setInt(section, key, value);
    };
    storeText(timecodeSourceKey, syncSourceDevices[0]);
    storeText(machineControlKey, syncMachineDevices[0]);
    storeInt(dropOutFramesKey, syncFirstDropOut);
    storeInt(lockFramesKey, syncFirstLock);
    storeInt(ignoreHoursKey, 1);
    return true;
}
