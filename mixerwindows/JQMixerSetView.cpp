#include "mixerwindows/JQMixerSetView.h"

#include "collect/FClass.h"
#include "devices/PMixerWindow.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSet.h"

TARVEX_DEFINE_CLASS(JQMixerSetView, PMixerSetView, 0)

JQMixerSetView::JQMixerSetView(const URect& frame, ZSPMixerDevice* device) : PMixerSetView(frame, device, nullptr) {
}

void JQMixerSetView::update(CmObject* sender, FChangeMessage message) {
    if (sender == getDevice() && message == ZSPMixerDevice::speakersChangedMessage) return;
    PMixerSetView::update(sender, message);
}

// Group channels, ReWire channels among them, live on the engine's submixer channels and
// are counted from the first of those.
int JQMixerSetView::folderOf(const ZSPChannel& channel, int& index) {
    index = -1;
    if (channel.isSubmixer()) {
        index = channel.getChannelNumber() - ZSPChannel::firstSubmixer;
        return ZSPMixerSet::groupsFolder;
    }
    if ((channel.getKind() & ZSPChannel::rewireKind) != 0) return ZSPMixerSet::rewireFolder;
    if ((channel.getKind() & ZSPChannel::instrumentKind) != 0) return ZSPMixerSet::instrumentsFolder;
    index = channel.getChannelNumber();
    return ZSPMixerSet::channelsFolder;
}

std::vector<ZSPChannel*> JQMixerSetView::channelsOfFolder(int folder) const {
    std::vector<ZSPChannel*> found;
    for (int i = 0; getDevice() != nullptr && i < getDevice()->getNumChannels(); ++i) {
        auto* channel = dynamic_cast<ZSPChannel*>(getDevice()->getChannel(i));
        int index = -1;
        if (channel != nullptr && folderOf(*channel, index) == folder) found.push_back(channel);
    }
    return found;
}

PChannel* JQMixerSetView::channelForEntry(int folder, int channel, int k, int& flatIndex, bool& more) {
    more = false;
    const PMixerSet* set = getSet();
    flatIndex = set != nullptr ? set->flatIndexOf(folder, channel) : -1;
    if (set == nullptr || !set->getFolderFlag(folder)) return nullptr;
    const std::vector<ZSPChannel*> members = channelsOfFolder(folder);
    if (folder == ZSPMixerSet::rewireFolder || folder == ZSPMixerSet::instrumentsFolder) {
        int first = 0;
        while (first < channel && !set->isChannelShown(folder, first)) ++first;
        if (first != channel || k >= static_cast<int>(members.size())) return nullptr;
        more = k + 1 < static_cast<int>(members.size());
        return members[static_cast<std::size_t>(k)];
    }
    for (ZSPChannel* member : members) {
        int index = -1;
        folderOf(*member, index);
        if (index == channel) return member;
    }
    return nullptr;
}

void JQMixerSetView::fit() {
    PMixerStripRow& strips = getStripRow();
    std::vector<PChannel*> order;
    for (int i = 0; getDevice() != nullptr && i < getDevice()->getNumChannels(); ++i)
        if (strips.indexOf(getDevice()->getChannel(i)) >= 0) order.push_back(getDevice()->getChannel(i));
    getRow()->setLayoutSuspended(true);
    const bool moved = strips.follow(order);
    getRow()->setLayoutSuspended(false);
    if (moved) strips.layOut();
    // The scroll view may stand in a window of its own rather than in this view.
    UScrollView* scroller = getScrollView();
    if (auto* window = dynamic_cast<PMixerWindow*>(
            scroller != nullptr ? scroller->findAncestorOfKind(PMixerWindow::classRecord()->getName()) : nullptr)) {
        window->fitToStrips();
        window->renumberStrips();
    }
}
