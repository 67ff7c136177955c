#include "devices/PMixerSetView.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PMixerDevice.h"
#include "gui/views/URowColumn.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(PMixerSetView, PMixerView, 0)

PMixerSetView::PMixerSetView(const URect& frame, PMixerDevice* device, PMixerSet* newSet) : PMixerView(frame, device) {
    follow(newSet);
    rebuild();
}

PMixerSetView::~PMixerSetView() {
    follow(nullptr);
}

void PMixerSetView::follow(PMixerSet* newSet) {
    if (newSet == set.get()) return;
    if (set) set->removeDependent(this);
    if (newSet != nullptr) newSet->retain();
    set.reset(newSet);
    if (set) set->addDependent(this);
}

void PMixerSetView::showSet(PMixerSet* newSet) {
    follow(newSet);
    rebuild();
}

void PMixerSetView::update(CmObject* sender, FChangeMessage message) {
    if (indexOfShown(sender) >= 0 && message != PChannel::goingAwayMessage) return;
    if (auto* reporting = dynamic_cast<PMixerSet*>(sender)) follow(reporting);
    // A channel on its way out may still be listed by its device: it gets no strip again.
    leaving = message == PChannel::goingAwayMessage ? sender : nullptr;
    rebuild();
    leaving = nullptr;
}

PChannel* PMixerSetView::channelForEntry(int folder, int channel, int, int& flatIndex, bool& more) {
    more = false;
    flatIndex = set ? set->flatIndexOf(folder, channel) : -1;
    if (flatIndex < 0 || getDevice() == nullptr || flatIndex >= getDevice()->getNumChannels()) return nullptr;
    return getDevice()->getChannel(flatIndex);
}

// The row ends as if every strip went and the shown channels came back one by one, but the
// strip of a channel still shown is kept rather than made again: a device that gains or
// loses one of many channels costs one strip, not all of them.
void PMixerSetView::rebuild() {
    std::vector<PChannel*> wanted;
    for (int folder = 0; set && folder < set->getFolderCount(); ++folder) {
        for (int channel = 0; channel < set->getFolderChannelCount(folder); ++channel) {
            if (!set->isChannelShown(folder, channel)) continue;
            bool more = false;
            int flatIndex = -1;
            for (int k = 0;; ++k) {
                PChannel* entry = channelForEntry(folder, channel, k, flatIndex, more);
                if (entry == nullptr) break;
                if (entry != leaving && std::find(wanted.begin(), wanted.end(), entry) == wanted.end())
                    wanted.push_back(entry);
                if (!more) break;
            }
        }
    }
    URowColumn* row = getRow();
    row->setLayoutSuspended(true);
    getStripRow().follow(wanted);
    int position = 0;
    for (PChannel* channel : wanted)
        if (indexOfShown(channel) >= 0 || addChannelStrip(channel, position)) ++position;
    row->setLayoutSuspended(false);
    getStripRow().layOut();
    fit();
}
