#include "ds2416/windows/DS2416MixerChannelWindow.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/DS2416ViewConfigValue.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "graphed/GAction.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/URowColumn.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416MixerChannelWindow, GEditor, 0)

namespace {

using B = DS2416StripBitmaps;

DS2416MixerChannelWindow* ds2416OpenChannelWindow = nullptr;

void ds2416ChannelName(const DS2416BaseChannel* channel, CmText& out) {
    UValue* name = channel->getParameter(DS2416BaseChannel::nameTag);
    if (name) name->toString(out);
    if (out.isEmpty()) out.assign(channel->getNameText().getChars());
}

}  // namespace

DS2416MixerChannelWindow* DS2416MixerChannelWindow::getOpen() {
    return ds2416OpenChannelWindow;
}

int DS2416MixerChannelWindow::getSectionsLeft() const {
    return B::frameOf(B::automationStrip).getWidth();
}

DS2416MixerChannelWindow::DS2416MixerChannelWindow(DS2416ChannelWindowSetup* setup, DS2416Device* device,
                                                   const std::vector<DS2416BaseChannel*>& channels)
    : GEditor(setup->getFrame(), windowStyle), setup(setup), device(device), channels(channels) {
    ds2416OpenChannelWindow = this;
    setTitle(title);
    if (auto* automation = static_cast<UView*>(device->openWindow(DS2416Device::channelFileMenuKind))) {
        // Its panel is drawn for the taller consoles; here it ends with the window's row, below its
        // last control.
        automation->setFrame(URect(0, 0, automation->getWidth(), std::min(automation->getHeight(), rowHeight)), false);
        addSubview(automation);
    }
    const int left = getSectionsLeft();
    row = new URowColumn(URect(left, 0, left, rowHeight), nullptr, URowColumn::layoutRow);
    selected = device->getParameter(DS2416Device::selectedChannelTag);
    if (selected) selected->addDependent(this);
    names = new UStringListValue();
    for (DS2416BaseChannel* channel : channels) {
        CmText name;
        ds2416ChannelName(channel, name);
        names->addItem(name.getChars());
    }
    const int position = selected ? positionOf(device->getSelectedChannel()) : -1;
    names->setValue(position >= 0 ? position : setup->getChannelIndex());
    names->setClient(this, namesTag);
    showChannel();
    addSubview(row);
    channelMenu =
        new DS2416MenuControl(URect(10 + left, 46, 89 + left, 61), names, B::get(B::dynamicsMenu), URect(0, 0, 64, 13));
    channelMenu->setFont(ds2416strip::stripFont(ds2416strip::lightGreen));
    addSubview(channelMenu);
    setSize(UPoint(left + row->getWidth(), row->getHeight()));
    show();
}

DS2416MixerChannelWindow::~DS2416MixerChannelWindow() {
    if (selected) selected->removeDependent(this);
    if (names) {
        if (setup) setup->setChannelIndex(names->getValue());
        names->setClient(nullptr, 0);
        names->release();
    }
    if (ds2416OpenChannelWindow == this) ds2416OpenChannelWindow = nullptr;
}

int DS2416MixerChannelWindow::positionOf(const DS2416BaseChannel* channel) const {
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (channels[i] == channel) return static_cast<int>(i);
    return -1;
}

// The first section is the big fader strip, one kind below the range's start.
void DS2416MixerChannelWindow::showChannel() {
    const int index = names->getValue();
    if (index < 0 || index >= static_cast<int>(channels.size())) return;
    DS2416BaseChannel* channel = channels[index];
    CmText name;
    names->toString(name);
    char text[128];
    std::snprintf(text, sizeof text, titleFormat, name.getChars());
    setTitle(text);
    DS2416ViewConfigValue* kinds = channel->createViewConfigValue(sectionKinds);
    if (!kinds) return;
    for (int kind = kinds->getMin(); kind <= kinds->getMax(); ++kind) {
        auto* strip = static_cast<UView*>(channel->openWindow(kind == kinds->getMin() ? kind - 1 : kind));
        row->addSubview(strip);
    }
    kinds->release();
}

void DS2416MixerChannelWindow::followSelection(int deviceIndex) {
    auto* channel = dynamic_cast<DS2416BaseChannel*>(device->getChannel(deviceIndex));
    const int position = positionOf(channel);
    if (position < 0) return;
    names->setValue(position);
    CmText name;
    ds2416ChannelName(channel, name);
    names->setItem(position, name.getChars());
    const int oldWidth = getWidth();
    const int oldRowWidth = row->getWidth();
    row->setLayoutSuspended(true);
    while (UView* strip = row->getFirstSubview()) {
        row->removeSubview(strip);
        strip->release();
    }
    row->setLayoutSuspended(false);
    showChannel();
    row->layout();
    setSize(UPoint(row->getWidth() + oldWidth - oldRowWidth, row->getHeight()));
}

void DS2416MixerChannelWindow::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->isUserEditLocked()) {
        GEditor::update(sender, message);
        return;
    }
    if (value == selected) {
        followSelection(value->getValue());
    } else if (value == names) {
        const int index = names->getValue();
        if (index >= 0 && index < static_cast<int>(channels.size())) device->selectChannel(channels[index]);
    } else {
        GEditor::update(sender, message);
    }
}

int DS2416MixerChannelWindow::handleMessage(FMessage* message) {
    if (message && device && message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == "Edit" && (action->getName() == "Copy" || action->getName() == "Paste"))
            return device->handleMessage(message);
    }
    return GEditor::handleMessage(message);
}

void DS2416MixerChannelWindow::frameMoved() {
    GEditor::frameMoved();
    if (!setup || !isVisible()) return;
    UPoint location;
    getLocation(location);
    setup->setFrame(URect(location.x, location.y, location.x + getWidth(), location.y + getHeight()));
}
