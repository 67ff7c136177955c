#pragma once

// A channel of a mixer: it may belong to a named group of its device, and hands each
// value the user changed to that group so the same value moves on every member.

#include "devices/PChannel.h"

class PMixerGroup;
class UValue;

class PMixerChannel : public PChannel {
    TARVEX_CLASS(PMixerChannel)

    PMixerChannel(const char* name, PDevice* device, int index) : PChannel(name, device, index) { }
    // Leaves its group first.
    ~PMixerChannel() override;

    // Leaves the old group's list, then keeps the new group and a copy of its name.
    void setMixerGroup(PMixerGroup* newGroup);
    PMixerGroup* getMixerGroup() const { return group; }
    const CmText& getGroupName() const { return groupName; }
    // Called by the group when it is renamed.
    void setGroupName(const CmText& name) { groupName = name; }

    // A value the user changed (time negative: now); alone re-bases this channel only.
    virtual void valueChanged(UValue* value, double time, bool alone);
    // Called on every other member after its group moved one of its values.
    virtual void groupValueSet(UValue* /*value*/, double /*time*/) { }
    // A new number marks a mixer device's channel order unsorted.
    void setPositionNumber(std::uint32_t number) override;

private:
    // Not retained: a group clears this before it lets the channel go.
    PMixerGroup* group { nullptr };
    CmText groupName;
};
