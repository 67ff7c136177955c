#include "remote/tovrane/PTovraneRemoteBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "graphed/GCommand.h"
#include "gui/values/UValue.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/tovrane/PTovraneSelChanPageGroup.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PTovraneRemoteBank, PUniRemoteBank, 0)

namespace {

constexpr const char* tovraneCategory { PTovraneRemote::category };
constexpr std::int32_t tovraneNullTag { PTovraneRemote::nullTag };
constexpr std::int32_t tovraneDeviceChannel { -1 };
constexpr std::int32_t tovraneSelectTag { 4000 };
constexpr const char* tovraneBlankRow { "" };

std::string tovraneFormat(const char* format, int number) {
    char text[48];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

const PUniRemoteBankValueEntry* tovraneValueEntry(const PUniDescription* entry) {
    return entry && entry->getKind() == PUniDescription::kindValue ? static_cast<const PUniRemoteBankValueEntry*>(entry)
                                                                   : nullptr;
}

}  // namespace

PTovraneRemoteBank::PTovraneRemoteBank(PTovraneRemote* remote, PUniRemoteControlMap* map)
    : PUniRemoteBank(map, nullptr), remote(remote) {
    if (!remote || !map) return;
    addDevice(PUniRemote::transportName);
    addDevice(PTovraneRemote::deviceName);
    for (const char* layer :
         { "Shift", "No Shift", "Jump", "Capture", "Delete", "WindowSets", "Function", "Data", "Cursor", "Page Up",
           "Page Down", "Page Top", "Page Bottom", "System", "SystemConfiguration" })
        addLayer(layer);
    addCommonEntries();
    addSystemGroup();
}

PTovraneRemoteBank::~PTovraneRemoteBank() = default;

// In the table's order: a control's first entry is the one bound before any layer is chosen.
void PTovraneRemoteBank::addCommonEntries() {
    struct Entry {
        const char* layer;
        const char* control;
        const char* category;  // null: a value entry
        const char* command;
        std::int32_t tag;
        int device;
        std::uint32_t flags;
    };
    static constexpr Entry entries[] {
        { "No Shift", "Shift", tovraneCategory, "Shift", 0, 0, 0 },
        { "Shift", "Shift", tovraneCategory, "No Shift", 0, 0, 0 },
        { "No Shift", "Rewind", nullptr, nullptr, 4020, transportDevice, notAutomated },
        { "No Shift", "Forward", nullptr, nullptr, 4019, transportDevice, notAutomated },
        { "Shift", "Rewind", "Transport", "Return to Zero", 0, 0, 0 },
        { "Shift", "Forward", "Transport", "Goto End", 0, 0, 0 },
        { "No Shift", "Play", nullptr, nullptr, 4017, transportDevice, notAutomated | pushButton },
        { "Shift", "Play", nullptr, nullptr, 4024, transportDevice, notAutomated | pushButton },
        { nullptr, "Stop", nullptr, nullptr, 4018, transportDevice, notAutomated | pushButton },
        { nullptr, "Record", nullptr, nullptr, 4021, transportDevice, notAutomated | toggle | pushButton },
        { nullptr, "Shuttle", nullptr, nullptr, 4026, transportDevice, notAutomated },
    };
    static constexpr Entry laterEntries[] {
        { "No Shift", "Edit", "Edit", "Open", 0, 0, 1 },
        { "Shift", "Edit", "Windows", "Close", 0, 0, 1 },
        { nullptr, "Main", "Project", "Bring to front", 0, 0, 1 },
        { nullptr, "Undo", "Edit", "Undo", 0, 0, 1 },
        { nullptr, "Redo", "Edit", "Redo", 0, 0, 1 },
        { "No Shift", "Save", "File", "Save", 0, 0, 1 },
        { nullptr, "Revert", "File", "Revert", 0, 0, 1 },
        { "No Shift", "Bank Left", tovraneCategory, "Channel Shift 8 Left", 0, 0, 1 },
        { "No Shift", "Bank Right", tovraneCategory, "Channel Shift 8 Right", 0, 0, 1 },
        { "Shift", "Bank Left", tovraneCategory, "Channel Shift Left", 0, 0, 1 },
        { "Shift", "Bank Right", tovraneCategory, "Channel Shift Right", 0, 0, 1 },
        { "No Shift", "Up", tovraneCategory, "Page Up", 0, 0, 1 },
        { "Shift", "Up", tovraneCategory, "Page Top", 0, 0, 1 },
        { "No Shift", "Down", tovraneCategory, "Page Down", 0, 0, 1 },
        { "Shift", "Down", tovraneCategory, "Page Bottom", 0, 0, 1 },
        { nullptr, "More", tovraneCategory, "Switch Display", 0, 0, 1 },
        { nullptr, "Norm", tovraneCategory, "ZSP Normal", 0, 0, 1 },
        { nullptr, "Inst", tovraneCategory, "ZSP Instr", 0, 0, 1 },
        { nullptr, "Grp", tovraneCategory, "ZSP Group", 0, 0, 1 },
        { nullptr, "Busses", tovraneCategory, "ZSP Busses", 0, 0, 1 },
        { nullptr, "Motors", nullptr, nullptr, PTovraneRemote::motorsTag, remoteDevice,
          notAutomated | toggle | pushButton },
        { nullptr, "Mode", tovraneCategory, "System", 0, 0, 1 },
    };
    const auto add = [this](const Entry& e) {
        if (e.category && e.layer) addCommandEntry(e.layer, e.control, e.category, e.command, e.flags);
        if (e.category && !e.layer) addCommandEntry(e.control, e.category, e.command, e.flags);
        if (!e.category && e.layer) addValueEntry(e.layer, e.control, e.tag, tovraneDeviceChannel, e.device, e.flags);
        if (!e.category && !e.layer) addValueEntry(e.control, e.tag, tovraneDeviceChannel, e.device, e.flags);
    };
    for (const Entry& entry : entries) add(entry);
    addKeypadEntries();
    for (const Entry& entry : laterEntries) add(entry);
}

void PTovraneRemoteBank::addKeypadEntries() {
    for (const char* control : { "Jump", "Capture", "Delete", "ZAP", "WindowSets", "Function", "Data", "Cursor" })
        addCommandEntry(control, tovraneCategory, control, 1);
    for (int digit = 0; digit <= 10; ++digit) {
        const std::string name = tovraneFormat("#%d", digit);
        addCommandEntry(name.c_str(), tovraneCategory, name.c_str(), 1);
    }
    addCommandEntry("Enter", tovraneCategory, "Enter", 1);
}

// Contrast, brightness and touch sensitivity on dials 1, 3 and 5; the other dials do nothing.
void PTovraneRemoteBank::addSystemGroup() {
    static constexpr std::int32_t tags[8] { PTovraneRemote::contrastTag,
                                            tovraneNullTag,
                                            PTovraneRemote::brightnessTag,
                                            tovraneNullTag,
                                            PTovraneRemote::touchSenseTag,
                                            tovraneNullTag,
                                            tovraneNullTag,
                                            tovraneNullTag };
    for (int strip = 0; strip < 8; ++strip)
        addStripPot("SystemConfiguration", strip, tags[strip], tovraneDeviceChannel, remoteDevice, notAutomated);
    auto* group = new PTovraneSelChanPageGroup("System", this, &PTovraneRemote::pairedWidths, 3, 2, nullptr);
    group->addPage("SystemConfiguration");
    addPageGroup(group);
}

void PTovraneRemoteBank::addPageGroup(PTovranePageGroup* group) {
    pageGroups.emplace_back(group);
}

PTovranePageGroup* PTovraneRemoteBank::getPageGroup(int index) const {
    return index >= 0 && index < getPageGroupCount() ? pageGroups[static_cast<std::size_t>(index)].get() : nullptr;
}

bool PTovraneRemoteBank::bankSelected() {
    if (PTovranePageGroup* group = getCurrentGroup()) showPageGroup(group, false);
    return true;
}

bool PTovraneRemoteBank::activate() {
    if (!remote) return true;
    for (int row = 0; row < PTovraneRemote::rowCount; ++row)
        remote->setRowText(tovraneBlankRow, row, 0, PTovraneRemote::rowWidth);
    if (PTovranePageGroup* group = getCurrentGroup()) {
        group->activate();
        remote->setCellWidths(group->getCellWidths());
    }
    return true;
}

bool PTovraneRemoteBank::deactivate() {
    if (PTovranePageGroup* group = getCurrentGroup()) group->deactivate();
    return true;
}

bool PTovraneRemoteBank::allowsValueRow(int strip) const {
    const PTovranePageGroup* group = getCurrentGroup();
    return group && group->allowsValueRow(strip);
}

PTovraneRemote::Lamp* PTovraneRemoteBank::getButtonLedTable(int& count) const {
    count = 0;
    return nullptr;
}

void PTovraneRemoteBank::showPageGroup(PTovranePageGroup* group, bool clearRows) {
    if (!remote || !group) return;
    remote->setCellWidths(group->getCellWidths());
    int line0 = 0;
    int line1 = 0;
    group->getDisplayRows(line0, line1);
    CmText title;
    group->formatTitle(title);
    if (clearRows) {
        remote->setRowText(tovraneBlankRow, 0, 0, PTovraneRemote::rowWidth);
        remote->setRowText(tovraneBlankRow, 3, 0, PTovraneRemote::rowWidth);
    }
    remote->setRowText(title.getChars(), 2, 0, PTovraneRemote::rowWidth);
    remote->dropValueRow();
    remote->setLineRow(0, line0);
    remote->setLineRow(1, line1);
    remote->selectLayerByName(group->getPageName().getChars());
    showStripNames();
}

void PTovraneRemoteBank::showStripNames() {
    const PTovranePageGroup* group = getCurrentGroup();
    PUniRemoteControlMap* map = getControlMap();
    if (!remote || !group || !map) return;
    const PTovraneRemote::CellWidths& widths = *group->getCellWidths();
    for (int strip = 0; strip < 8; ++strip) {
        const std::string name = tovraneFormat("Dsp%dRow1", strip + 1);
        const int control = map->findEntryIndex(name.c_str());
        if (control < 0) continue;
        const int width = widths[24 + strip];
        if (width == 0) continue;
        std::string text;
        if (const PUniRemoteBankValueEntry* target = tovraneValueEntry(findEntry(control, PUniDescription::anyLayer))) {
            CmText parameter;
            getParameterTextOf(target->getTag(), target->getDevice(), target->getChan(), parameter, width);
            text = PTovraneRemote::fitText(parameter.getChars(), width, PUniRemote::alignCentre);
            if (UValue* bound = remote->getBoundValueAt(control))
                remote->sendControlText(*map->entryAt(control), control, bound);
        }
        remote->setRowText(text.c_str(), 3, 5 * strip, width);
    }
}

bool PTovraneRemoteBank::handlePageCommand(const char* name) {
    PTovranePageGroup* group = getCurrentGroup();
    const std::string_view command(name ? name : "");
    const bool top = command == "Page Top";
    const bool bottom = command == "Page Bottom";
    const bool down = command == "Page Down";
    const bool up = command == "Page Up";
    if (top || bottom || down || up) {
        if (!group) return true;
        UIntValue* page = group->getPageValue();
        const int now = page->getValue();
        if (top) page->userSetValue(0);
        if (bottom) page->userSetValue(group->getPageCount());
        if (down && now + 1 < group->getPageCount()) page->userSetValue(now + 1);
        if (up && now - 1 >= 0) page->userSetValue(now - 1);
        if (top || bottom || page->getValue() != now) showPageGroup(group, true);
        return true;
    }
    for (int index = 0; index < getPageGroupCount(); ++index) {
        PTovranePageGroup* found = pageGroups[static_cast<std::size_t>(index)].get();
        if (found->getName() != name) continue;
        // The current group stays active when chosen again, so that it keeps following the selection.
        if (found != group) {
            if (group) group->deactivate();
            currentGroup = index;
            found->activate();
            showPageGroup(found, true);
        }
        if (remote) remote->setPageGroupName(found->getName().getChars());
        return true;
    }
    return false;
}

void PTovraneRemoteBank::setupEncoder(int dial, UValue* value) {
    PUniRemoteControlMap* map = getControlMap();
    const int control = PTovraneRemote::firstDial + dial;
    PUniRemoteControlEntry* entry = map ? map->entryAt(control) : nullptr;
    if (!remote || !value || !entry) return;
    int mode = defaultEncoderMode;
    if (const PUniRemoteBankValueEntry* target = tovraneValueEntry(findEntry(control, PUniDescription::anyLayer)))
        if (const int own = static_cast<int>((target->getFlags() >> 16) & 0xF); own != 0) mode = own;
    std::int64_t range = std::int64_t(value->getMax()) - value->getMin();
    int resolution = 0;
    std::int64_t steps = 0;
    if (range >= 2000) {
        range = (range & 1) | 1998;
        resolution = 600;
        steps = range + 1;
    } else if (range == 0) {
        mode = 3;
        resolution = 511;
        steps = 127;
        range = 15;
    } else if (range == 1 && mode == switchEncoderMode) {
        resolution = 1;
        steps = 2;
    } else if (range > 63) {
        resolution = 600;
        steps = range + 1;
    } else {
        steps = range + 1;
        resolution = static_cast<int>(range + 1);
        while (resolution < 32) resolution *= 2;
    }
    remote->sendEncoderSetup(dial + 1, mode, resolution, static_cast<int>(steps));
    entry->setMax(static_cast<std::int32_t>(range));
}

GCommand* PTovraneRemoteBank::keypadCommand(int mode, int number) const {
    using Remote = PTovraneRemote;
    struct Located {
        const char* left;
        const char* right;
        const char* marker;
    };
    static constexpr Located located[] {
        { "To Left Locator", "To Right Locator", "To Marker %d" },
        { "Set Left Locator", "Set Right Locator", "Set Marker %d" },
        { "Delete Left Locator", "Delete Right Locator", "Delete Marker %d" },
    };
    switch (mode) {
    case Remote::windowSetsMode:
        return number >= 0 ? new GCommand("Window Layout", tovraneFormat("Layout %d", number).c_str(), nullptr)
                           : nullptr;
    case Remote::jumpMode:
    case Remote::captureMode:
    case Remote::deleteMode: {
        if (number < 0) return nullptr;
        const Located& names = located[mode - Remote::jumpMode];
        const std::string name = number == 1   ? names.left
                                 : number == 2 ? names.right
                                               : tovraneFormat(names.marker, number);
        return new GCommand("Transport", name.c_str(), nullptr);
    }
    case Remote::functionMode: {
        CmText category;
        CmText command;
        if (!remote || !remote->getCommandButtonCommand(number, category, command)) return nullptr;
        return new GCommand(category.getChars(), command.getChars(), nullptr);
    }
    case Remote::cursorMode: {
        struct Key {
            int number;
            const char* name;
        };
        static constexpr Key keys[] { { -1, "Enter" }, { 0, "Space" }, { 1, "Alt" }, { 2, "Down" },
                                      { 4, "Left" },   { 6, "Right" }, { 7, "Tab" }, { 8, "Up" } };
        for (const Key& key : keys)
            if (key.number == number) return new GCommand("Cursor", key.name, nullptr);
        return nullptr;
    }
    default: return nullptr;
    }
}

PController* PTovraneRemoteBank::resolveController(int device, std::int32_t channel) const {
    const char* name = deviceName(device);
    if (!remote || !name) return nullptr;
    PStudio* studio = PStudio::get();
    PDevice* found = remote->getNameText() == name ? remote : (studio ? studio->findDeviceByName(name) : nullptr);
    if (!found) return nullptr;
    if (channel == PUniRemoteBankValueEntry::deviceChannel) return found;
    if (channel == PUniRemoteBankValueEntry::selectedChannel) {
        const UValue* selected = found->getParameter(tovraneSelectTag);
        return selected ? found->getChannel(selected->getValue()) : nullptr;
    }
    if (channel < 0) return nullptr;
    const int shift = remote->getChannelShift().getValue();
    return found->getChannel(mapChannel(channel + shift, shift));
}

PChannel* PTovraneRemoteBank::getSelectedChannel() const {
    PController* controller = resolveController(firstOwnDevice, PUniRemoteBankValueEntry::selectedChannel);
    return controller && controller->isKindOf("PChannel") ? static_cast<PChannel*>(controller) : nullptr;
}

UValue* PTovraneRemoteBank::getValueOf(std::int32_t tag, int device, std::int32_t channel) const {
    const PController* controller = tag == -1 ? nullptr : resolveController(device, channel);
    return controller ? controller->getParameter(tag) : nullptr;
}

bool PTovraneRemoteBank::getParameterNameOf(std::int32_t tag, int device, std::int32_t channel, CmText& text) const {
    const PController* controller = tag == -1 ? nullptr : resolveController(device, channel);
    return controller && controller->getParameterName(tag, text);
}

bool PTovraneRemoteBank::getParameterTextOf(std::int32_t tag, int device, std::int32_t channel, CmText& text,
                                            int width) const {
    const PController* controller = tag == -1 ? nullptr : resolveController(device, channel);
    return controller && controller->getParameterText(tag, text, width);
}

UValue* PTovraneRemoteBank::getStripParameter(int strip) const {
    const PTovranePageGroup* group = getCurrentGroup();
    return group ? group->getStripParameter(strip) : nullptr;
}

bool PTovraneRemoteBank::getStripParameterName(int strip, CmText& text) const {
    const PTovranePageGroup* group = getCurrentGroup();
    return group && group->getStripParameterName(strip, text);
}

bool PTovraneRemoteBank::getStripParameterText(int strip, CmText& text, int width) const {
    const PTovranePageGroup* group = getCurrentGroup();
    return group && group->getStripParameterText(strip, text, width);
}

bool PTovraneRemoteBank::addCommandEntry(const char* layer, const char* control, const char* category,
                                         const char* command, std::uint32_t flags) {
    return addLayerEntry(layer, control,
                         new PUniRemoteBankCommandEntry(category, command, flags, PUniDescription::anyLayer));
}

bool PTovraneRemoteBank::addCommandEntry(const char* control, const char* category, const char* command,
                                         std::uint32_t flags) {
    return addEntryByName(control, new PUniRemoteBankCommandEntry(category, command, flags, PUniDescription::anyLayer));
}

bool PTovraneRemoteBank::addValueEntry(const char* layer, const char* control, std::int32_t tag, std::int32_t chan,
                                       int device, std::uint32_t flags) {
    return addLayerEntry(layer, control,
                         new PUniRemoteBankValueEntry(tag, chan, device, flags, PUniDescription::anyLayer));
}

bool PTovraneRemoteBank::addValueEntry(const char* control, std::int32_t tag, std::int32_t chan, int device,
                                       std::uint32_t flags) {
    return addEntryByName(control, new PUniRemoteBankValueEntry(tag, chan, device, flags, PUniDescription::anyLayer));
}

void PTovraneRemoteBank::addStripEntries(const char* format, std::int32_t tag, std::int32_t firstChannel, int device,
                                         std::uint32_t flags) {
    for (int i = 1; i <= 8; ++i)
        addValueEntry(tovraneFormat(format, i).c_str(), tag, firstChannel + i - 1, device, flags);
}

void PTovraneRemoteBank::addStripEntries(const char* layer, const char* format, std::int32_t tag,
                                         std::int32_t firstChannel, int device, std::uint32_t flags) {
    for (int i = 1; i <= 8; ++i)
        addValueEntry(layer, tovraneFormat(format, i).c_str(), tag, firstChannel + i - 1, device, flags);
}

void PTovraneRemoteBank::addStripLayer(const char* layer, std::int32_t tag, std::int32_t firstChannel, int device,
                                       std::uint32_t flags) {
    addLayer(layer);
    for (int strip = 0; strip < 8; ++strip) addStripPot(layer, strip, tag, firstChannel + strip, device, flags);
}

void PTovraneRemoteBank::addStripPot(const char* layer, int strip, std::int32_t tag, std::int32_t chan, int device,
                                     std::uint32_t flags) {
    addValueEntry(layer, tovraneFormat("Dial%d", strip + 1).c_str(), tag, chan, device, flags);
    addValueEntry(layer, tovraneFormat("Dsp%dRow1", strip + 1).c_str(), tag, chan, device, flags);
}
