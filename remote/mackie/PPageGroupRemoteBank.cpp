#include "remote/mackie/PPageGroupRemoteBank.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/mackie/PPageGroupRemote.h"
#include "remote/mackie/PRemotePageGroup.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PPageGroupRemoteBank, PUniRemoteBank, 0)

namespace {

std::string pageGroupBankFormatted(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

PPageGroupRemoteBank::PPageGroupRemoteBank(PPageGroupRemote* remote, PUniRemoteControlMap* map, const char* name)
    : PUniRemoteBank(map, name), remote(remote) {
}

PPageGroupRemoteBank::~PPageGroupRemoteBank() = default;

void PPageGroupRemoteBank::addPageGroup(PRemotePageGroup* group) {
    pageGroups.emplace_back(group);
}

PRemotePageGroup* PPageGroupRemoteBank::pageGroupAt(int index) const {
    return index >= 0 && index < pageGroupCount() ? pageGroups[static_cast<std::size_t>(index)].get() : nullptr;
}

bool PPageGroupRemoteBank::bankSelected() {
    showPageGroup(getCurrentGroup(), false);
    return true;
}

bool PPageGroupRemoteBank::activate() {
    if (remote)
        for (int row = 0; row < PPageGroupRemote::rowCount; ++row) remote->clearRow(row);
    if (PRemotePageGroup* group = getCurrentGroup()) {
        group->activate();
        if (remote) remote->setCellWidths(group->getCellWidths());
    }
    return true;
}

bool PPageGroupRemoteBank::deactivate() {
    if (PRemotePageGroup* group = getCurrentGroup()) group->deactivate();
    return true;
}

// The remote asks after it selected a layer of that name; the page commands
// and the group names are such layers, so the bank acts on them here.
bool PPageGroupRemoteBank::hasLayer(const char* layerName) const {
    if (const_cast<PPageGroupRemoteBank*>(this)->handlePageCommand(layerName)) return true;
    return PUniRemoteBank::hasLayer(layerName);
}

bool PPageGroupRemoteBank::allowsValueRow(int strip) const {
    const PRemotePageGroup* group = getCurrentGroup();
    return group && group->allowsValueRow(strip);
}

const PPageGroupRemoteBank::ButtonLed* PPageGroupRemoteBank::getButtonLedTable(int& count) const {
    count = 0;
    return nullptr;
}

void PPageGroupRemoteBank::showPageGroup(PRemotePageGroup* group, bool clearRows) {
    if (!group || !remote) return;
    remote->setCellWidths(group->getCellWidths());
    int line0 = 0;
    int line1 = 1;
    group->getDisplayRows(line0, line1);
    const std::string title = group->formatTitle();
    if (clearRows) {
        remote->clearRow(0);
        remote->clearRow(3);
    }
    remote->setRowText(title.c_str(), 2, 0, PPageGroupRemote::rowWidth);
    remote->setSavedLineRow(-1);
    remote->setLineRow(0, line0);
    remote->setLineRow(1, line1);
    const std::string page = group->getPageName();
    if (!page.empty()) remote->selectLayerByName(page.c_str());
    showStripNames();
}

void PPageGroupRemoteBank::showStripNames() {
    const PRemotePageGroup* group = getCurrentGroup();
    PUniRemoteControlMap* map = getControlMap();
    if (!group || !remote || !map) return;
    std::string unavailable;
    if (group->getUnavailableText(unavailable)) {
        remote->setRowText(unavailable.c_str(), 3, 0, PPageGroupRemote::rowWidth);
        return;
    }
    const std::uint8_t* widths = group->getCellWidths();
    for (int strip = 0; strip < stripCount; ++strip) {
        const std::string name = pageGroupBankFormatted("Dsp%dRow1", strip + 1);
        const int control = map->findEntryIndex(name.c_str());
        if (control < 0) continue;
        const int width = widths ? widths[24 + strip] : 6;
        if (width == 0) continue;
        std::string text;
        const PUniDescription* entry = findEntry(control, PUniDescription::anyLayer);
        if (entry && entry->getKind() == PUniDescription::kindValue) {
            const auto& value = static_cast<const PUniRemoteBankValueEntry&>(*entry);
            CmText parameter;
            if (getParameterText(value.getTag(), value.getDevice(), value.getChan(), parameter, width))
                text = parameter.getChars();
            text = PUniRemote::fitText(text.c_str(), width, PUniRemote::alignCentre);
            if (UValue* bound = remote->getBoundValueAt(control))
                remote->sendControlText(*map->entryAt(control), control, bound);
        }
        remote->setRowText(text.c_str(), 3, 7 * strip, width);
    }
}

bool PPageGroupRemoteBank::handlePageCommand(const char* name) {
    if (!name) return false;
    const std::string command(name);
    PRemotePageGroup* group = getCurrentGroup();
    const bool top = command == pageTopCommand;
    const bool bottom = command == pageBottomCommand;
    const bool down = command == pageDownCommand;
    const bool up = command == pageUpCommand;
    if (top || bottom || down || up) {
        if (!group) return true;
        UIntValue* page = group->getPageValue();
        const int count = group->getPageCount();
        if (top) {
            page->userSetValue(0);
        } else if (bottom) {
            page->userSetValue(count);
        } else if (down && page->getValue() + 1 < count) {
            page->stepUp();
        } else if (up && page->getValue() - 1 >= 0) {
            page->stepDown();
        } else {
            return true;
        }
        showPageGroup(group, true);
        return true;
    }
    for (int index = 0; index < pageGroupCount(); ++index) {
        if (pageGroups[static_cast<std::size_t>(index)]->getName() != name) continue;
        if (index == currentGroup) return true;
        if (group) group->deactivate();
        currentGroup = index;
        PRemotePageGroup* chosen = getCurrentGroup();
        chosen->activate();
        showPageGroup(chosen, true);
        if (remote) remote->setPageGroupName(chosen->getName().getChars());
        return true;
    }
    return false;
}

PChannel* PPageGroupRemoteBank::getSelectedChannel() const {
    return remote ? remote->getSelectedChannel(selectionDevice) : nullptr;
}

PController* PPageGroupRemoteBank::resolveController(std::int32_t device, std::int32_t channel) const {
    const char* name = deviceName(device);
    if (!name || !remote) return nullptr;
    PStudio* studio = PStudio::get();
    PDevice* found = remote->getNameText() == name ? remote : (studio ? studio->findDeviceByName(name) : nullptr);
    if (!found) return nullptr;
    if (channel == PUniRemoteBankValueEntry::deviceChannel) return found;
    if (channel == PUniRemoteBankValueEntry::selectedChannel) return remote->getSelectedChannel(device);
    if (channel < 0) return nullptr;
    const int shift = remote->getChannelShift().getValue();
    return found->getChannel(mapChannel(channel + shift, shift));
}

UValue* PPageGroupRemoteBank::getValue(std::int32_t tag, std::int32_t device, std::int32_t channel) const {
    if (tag == -1) return nullptr;
    PController* controller = resolveController(device, channel);
    return controller ? controller->getParameter(tag) : nullptr;
}

bool PPageGroupRemoteBank::getParameterName(std::int32_t tag, std::int32_t device, std::int32_t channel,
                                            CmText& text) const {
    if (tag == -1) return false;
    PController* controller = resolveController(device, channel);
    return controller && controller->getParameterName(tag, text);
}

bool PPageGroupRemoteBank::getParameterText(std::int32_t tag, std::int32_t device, std::int32_t channel, CmText& text,
                                            int width) const {
    if (tag == -1) return false;
    PController* controller = resolveController(device, channel);
    return controller && controller->getParameterText(tag, text, width);
}

UValue* PPageGroupRemoteBank::getStripParameter(int strip) const {
    const PRemotePageGroup* group = getCurrentGroup();
    return group ? group->getStripParameter(strip) : nullptr;
}

bool PPageGroupRemoteBank::getStripParameterName(int strip, CmText& text) const {
    const PRemotePageGroup* group = getCurrentGroup();
    return group && group->getStripParameterName(strip, text);
}

bool PPageGroupRemoteBank::getStripParameterText(int strip, CmText& text, int width) const {
    const PRemotePageGroup* group = getCurrentGroup();
    return group && group->getStripParameterText(strip, text, width);
}

bool PPageGroupRemoteBank::addEntryIn(const char* layer, const char* control, PUniDescription* entry) {
    const PUniRemoteControlMap* map = getControlMap();
    const int index = map && control ? map->findEntryIndex(control) : -1;
    const int layerIndex = layer ? findLayer(layer) : PUniDescription::anyLayer;
    if (index < 0 || (layer && layerIndex < 0)) {
        delete entry;
        return false;
    }
    entry->setLayer(layerIndex);
    return addEntry(index, entry);
}

bool PPageGroupRemoteBank::addCommandEntry(const char* layer, const char* control, const char* category,
                                           const char* command, std::uint32_t flags) {
    return addEntryIn(layer, control,
                      new PUniRemoteBankCommandEntry(category, command, flags, PUniDescription::anyLayer));
}

bool PPageGroupRemoteBank::addCommandEntry(const char* control, const char* category, const char* command,
                                           std::uint32_t flags) {
    return addCommandEntry(nullptr, control, category, command, flags);
}

bool PPageGroupRemoteBank::addValueEntry(const char* layer, const char* control, std::int32_t tag, std::int32_t chan,
                                         std::int32_t device, std::uint32_t flags) {
    return addEntryIn(layer, control,
                      new PUniRemoteBankValueEntry(tag, chan, device, flags, PUniDescription::anyLayer));
}

bool PPageGroupRemoteBank::addValueEntry(const char* control, std::int32_t tag, std::int32_t chan, std::int32_t device,
                                         std::uint32_t flags) {
    return addValueEntry(nullptr, control, tag, chan, device, flags);
}

bool PPageGroupRemoteBank::addStripEntries(const char* format, std::int32_t tag, std::int32_t device,
                                           std::uint32_t flags) {
    return addStripEntries(nullptr, format, tag, device, flags);
}

bool PPageGroupRemoteBank::addStripEntries(const char* layer, const char* format, std::int32_t tag, std::int32_t device,
                                           std::uint32_t flags) {
    bool all = true;
    for (int strip = 1; strip <= stripCount; ++strip)
        all = addValueEntry(layer, pageGroupBankFormatted(format, strip).c_str(), tag, strip - 1, device, flags) && all;
    return all;
}

bool PPageGroupRemoteBank::addStripLayer(const char* layer, std::int32_t tag, std::int32_t device,
                                         std::uint32_t flags) {
    addLayer(layer);
    bool all = true;
    for (int strip = 0; strip < stripCount; ++strip) all = addStripPot(layer, strip, tag, strip, device, flags) && all;
    return all;
}

bool PPageGroupRemoteBank::addStripPot(const char* layer, int strip, std::int32_t tag, std::int32_t chan,
                                       std::int32_t device, std::uint32_t flags) {
    const std::string dial = pageGroupBankFormatted("Dial%d", strip + 1);
    const std::string touch = pageGroupBankFormatted("DTouch%d", strip + 1);
    const std::string cell = pageGroupBankFormatted("Dsp%dRow1", strip + 1);
    bool all = true;
    if (flags & inertPotFlag) {
        all = addValueEntry(layer, dial.c_str(), inertTag, PUniRemoteBankValueEntry::deviceChannel, remoteDevice,
                            flags) &&
              all;
        all = addValueEntry(layer, touch.c_str(), inertTag, PUniRemoteBankValueEntry::deviceChannel, remoteDevice,
                            flags) &&
              all;
    } else {
        all = addValueEntry(layer, dial.c_str(), tag, chan, device, flags) && all;
        all =
            addValueEntry(layer, touch.c_str(), tag, chan, device, flags | PUniRemoteBankValueEntry::touchFlag) && all;
    }
    return addValueEntry(layer, cell.c_str(), tag, chan, device, flags) && all;
}
