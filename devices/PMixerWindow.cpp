#include "devices/PMixerWindow.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PChannel.h"
#include "devices/PMixerDevice.h"
#include "devices/PMixerView.h"
#include "graphed/GAction.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(PMixerWindow, GEditor, 0)

PMixerWindow::PMixerWindow(const URect& frame, std::uint32_t style, PMixerDevice* mixer)
    : GEditor(frame, style), device(mixer) {
    if (device != nullptr) device->addDependent(this);
    const URect client = getClientRect();
    auto* row = new URowColumn(URect(0, 0, client.getWidth(), client.getHeight()), "Strips", URowColumn::layoutRow);
    auto* scroller =
        new UScrollView(URect(0, 0, client.getWidth(), client.getHeight()), UScrollView::horizontalBarFlag, row);
    scroller->setAutosizeFlags(UView::AutosizeMask);
    addSubview(scroller);
    strips.attach(row, scroller, this);
}

PMixerWindow::PMixerWindow(const URect& frame, std::uint32_t style, PMixerDevice* mixer, PMixerView* view)
    : GEditor(frame, style), device(mixer), stripView(view) {
    if (device != nullptr) device->addDependent(this);
    if (stripView == nullptr) return;
    // The scroll view moves into the window, where it stands beside the window's other
    // views as its own would; the view goes on choosing the strips in it.
    UScrollView* scroller = stripView->getScrollView();
    stripView->removeSubview(scroller);
    const URect client = getClientRect();
    scroller->setFrame(URect(0, 0, client.getWidth(), client.getHeight()), true);
    scroller->setAutosizeFlags(UView::AutosizeMask);
    addSubview(scroller);
    shown = &stripView->getStripRow();
}

PMixerWindow::~PMixerWindow() {
    strips.forgetAll();
    if (stripView != nullptr) stripView->release();
    if (device != nullptr) device->removeDependent(this);
}

bool PMixerWindow::addChannelStrip(PChannel* channel) {
    if (channel == nullptr) return false;
    int at = 0;
    while (at < shown->getCount() && shown->getChannel(at)->getPositionNumber() <= channel->getPositionNumber()) ++at;
    return stripView != nullptr ? stripView->addChannelStrip(channel, at) : strips.insert(channel, at);
}

void PMixerWindow::removeChannelStrip(PChannel* channel) {
    if (stripView != nullptr) return stripView->removeChannelStrip(channel);
    strips.remove(channel);
}

// A strip view hears the device and its channels itself.
void PMixerWindow::update(CmObject* sender, FChangeMessage message) {
    if (device != nullptr && sender == device) {
        if (stripView == nullptr) followDevice();
        return;
    }
    if (const int index = strips.indexOf(sender); message == PChannel::goingAwayMessage && index >= 0) {
        removeChannelStrip(strips.getChannel(index));
        strips.layOut();
        fitToStrips();
        return renumberStrips();
    }
    GEditor::update(sender, message);
}

// The strips take the device's channel order, those of channels it no longer has go, and
// its channels not shown yet get strips; one layout for all of it.
void PMixerWindow::followDevice() {
    URowColumn* row = strips.getRow();
    row->setLayoutSuspended(true);
    std::vector<PChannel*> order;
    for (int i = 0; i < device->getNumChannels(); ++i) order.push_back(device->getChannel(i));
    bool changed = strips.follow(order);
    for (PChannel* channel : order)
        if (strips.indexOf(channel) < 0 && addChannelStrip(channel)) changed = true;
    row->setLayoutSuspended(false);
    if (!changed) return;
    strips.layOut();
    fitToStrips();
    renumberStrips();
}

int PMixerWindow::handleMessage(FMessage* message) {
    const bool perform = message != nullptr && message->isId(GAction::submitMessage);
    if (message == nullptr || (!perform && !message->isId(GAction::canPerformMessage)))
        return GEditor::handleMessage(message);
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (action == nullptr || action->getCategory() != CmText(editCategory)) return GEditor::handleMessage(message);
    const bool group = action->getName() == CmText(groupCommand);
    if (!group && action->getName() != CmText(ungroupCommand)) return GEditor::handleMessage(message);
    if (perform && device != nullptr) {
        if (group)
            device->groupSelectedChannels();
        else
            device->ungroupSelectedChannels();
    }
    return 1;
}

void PMixerWindow::fitToStrips() {
    const int left = getScrollView()->getFrame().left;
    const int right = left + getRow()->getFrame().getWidth();
    const int height = getClientRect().getHeight();
    setZoomRect(URect(0, 0, std::min(right, UDesktop::getScreenRect().getWidth()), height));
    setSizeLimits(URect(left, height, right, height));
}

void PMixerWindow::renumberStrips() {
    shown->renumber();
}
