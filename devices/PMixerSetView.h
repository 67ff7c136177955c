#pragma once

// A mixer view that shows only the channels a mixer set marks as shown, folder by folder.
// Any change of the set, of the device, or a shown channel going builds the row again.

#include "collect/FSharedHolder.h"
#include "devices/PMixerSet.h"
#include "devices/PMixerView.h"

class PMixerSetView : public PMixerView {
    TARVEX_CLASS(PMixerSetView)

    PMixerSetView() = default;
    // The set is retained and followed.
    PMixerSetView(const URect& frame, PMixerDevice* device, PMixerSet* set);
    ~PMixerSetView() override;

    // A channel's other changes are not the view's; a mixer set that reports becomes the
    // view's set.
    void update(CmObject* sender, FChangeMessage message) override;
    // The device channel of a set entry, and its flat index; more asks for a further
    // channel of the same entry, which the base never has.
    virtual PChannel* channelForEntry(int folder, int channel, int k, int& flatIndex, bool& more);
    // One strip per channel the set shows, in the set's order; the others go.
    void rebuild();
    // The set is followed from now on, and the row is built from it.
    void showSet(PMixerSet* newSet);
    PMixerSet* getSet() const { return set.get(); }

private:
    void follow(PMixerSet* newSet);

    FSharedHolder<PMixerSet> set;
    const CmObject* leaving { nullptr };
};
