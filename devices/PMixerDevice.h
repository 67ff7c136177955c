#pragma once

// The base of every mixer: a device whose channels stay sorted by position number and
// which owns the named groups its channels join.

#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "devices/PMixerGroup.h"

#include <cstdint>
#include <vector>

class PMixerChannel;

class PMixerDevice : public PDevice {
    TARVEX_CLASS(PMixerDevice)

    // The parameter that marks a channel selected.
    static constexpr std::int32_t selectTag { 4000 };
    static constexpr const char* newGroupName { "Group" };

    PMixerDevice() : PMixerDevice(defaultName) { }
    explicit PMixerDevice(const char* name) : PDevice(name) { }
    // Groups go before the channels they point at.
    ~PMixerDevice() override;

    // Re-inserts every channel found below its predecessor; announces a change when one moved.
    bool sortChannels();
    // Before the first channel whose position number is at least the channel's.
    void insertChannelSorted(PMixerChannel* channel);
    void setNeedsSort() { needsSort = true; }
    bool getNeedsSort() const { return needsSort; }

    // The name is made unique first; the device keeps the reference.
    void addGroup(PMixerGroup* group);
    // Every member leaves, then the group goes.
    void removeGroup(PMixerGroup* group);
    PMixerGroup* findGroup(const char* name) const;
    PMixerGroup* findGroupOfChannel(const PMixerChannel* channel) const;
    void makeGroupNameUnique(PMixerGroup* group);
    int getNumGroups() const { return static_cast<int>(groups.size()); }
    PMixerGroup* getGroup(int index) const { return groups.at(static_cast<std::size_t>(index)).get(); }

    // Joins the named group, making it when none exists; an empty name leaves the group.
    void setChannelGroup(PMixerChannel* channel, const char* name);
    void groupSelectedChannels();
    void ungroupSelectedChannels();

private:
    PMixerChannel* mixerChannel(int index) const;
    bool isSelected(int index) const;
    // Leaves the channel's group and dissolves a group left with fewer than two.
    void leaveGroup(PMixerChannel* channel);

    std::vector<FSharedHolder<PMixerGroup>> groups;
    bool needsSort { false };
};
