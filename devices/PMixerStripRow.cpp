#include "devices/PMixerStripRow.h"

#include "devices/PChannel.h"
#include "devices/PChannelView.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"

#include <algorithm>

void PMixerStripRow::attach(URowColumn* newRow, UScrollView* newScroller, CmObject* newOwner) {
    row = newRow;
    scroller = newScroller;
    owner = newOwner;
}

void PMixerStripRow::forgetAll() {
    for (const Shown& each : shown) each.channel->removeDependent(owner);
    shown.clear();
}

int PMixerStripRow::indexOf(const CmObject* channel) const {
    const auto found =
        std::find_if(shown.begin(), shown.end(), [channel](const Shown& s) { return s.channel == channel; });
    return found != shown.end() ? static_cast<int>(found - shown.begin()) : -1;
}

PChannel* PMixerStripRow::getChannel(int index) const {
    return index >= 0 && index < getCount() ? shown[static_cast<std::size_t>(index)].channel : nullptr;
}

PChannelView* PMixerStripRow::getStrip(int index) const {
    return index >= 0 && index < getCount() ? shown[static_cast<std::size_t>(index)].strip : nullptr;
}

bool PMixerStripRow::insert(PChannel* channel, int index) {
    if (channel == nullptr || row == nullptr) return false;
    CmObject* made = channel->openWindow(stripKind);
    auto* strip = dynamic_cast<PChannelView*>(made);
    if (strip == nullptr) {
        // Something other than a strip cannot stand in the row.
        if (made != nullptr) made->release();
        return false;
    }
    if (index < 0 || index > getCount()) index = getCount();
    channel->addDependent(owner);
    shown.insert(shown.begin() + index, Shown { channel, strip });
    row->insertViewAt(strip, index);
    return true;
}

bool PMixerStripRow::remove(const CmObject* channel) {
    const int index = indexOf(channel);
    if (index < 0) return false;
    const Shown gone = shown[static_cast<std::size_t>(index)];
    shown.erase(shown.begin() + index);
    gone.channel->removeDependent(owner);
    row->removeSubview(gone.strip);
    gone.strip->release();
    return true;
}

bool PMixerStripRow::follow(const std::vector<PChannel*>& order) {
    std::vector<Shown> kept;
    for (PChannel* channel : order) {
        const int index = indexOf(channel);
        if (index >= 0) kept.push_back(shown[static_cast<std::size_t>(index)]);
    }
    bool changed = kept.size() != shown.size();
    for (std::size_t i = 0; !changed && i < kept.size(); ++i) changed = kept[i].channel != shown[i].channel;
    if (!changed) return false;
    std::vector<PChannel*> leaving;
    for (const Shown& each : shown)
        if (std::find(order.begin(), order.end(), each.channel) == order.end()) leaving.push_back(each.channel);
    for (PChannel* channel : leaving) remove(channel);
    // Out of the row (the reference comes back here) and back in the new order.
    for (const Shown& each : kept) row->removeSubview(each.strip);
    for (const Shown& each : kept) row->insertViewAt(each.strip, -1);
    shown = kept;
    return true;
}

void PMixerStripRow::layOut() {
    if (row == nullptr) return;
    if (shown.empty()) {
        URect empty = row->getFrame();
        empty.right = empty.left;
        row->setFrameInSuperview(empty);
    } else {
        row->layout();
    }
    if (scroller != nullptr) scroller->updateScrollRanges();
}

void PMixerStripRow::renumber() {
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i].strip->setViewTag(static_cast<std::uint32_t>(i));
}
