#pragma once

// A named group of a mixer's channels whose value changes move together, either to the
// same value or by the same ratio (for ratio values).

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>
#include <vector>

class PMixerChannel;
class PMixerDevice;
class UValue;

class PMixerGroup : public FShared {
    TARVEX_CLASS(PMixerGroup)

    PMixerGroup() = default;
    // The name is made unique within the device; each channel joins.
    PMixerGroup(PMixerDevice* device, const char* name, const std::vector<PMixerChannel*>& channels);
    PMixerGroup(const PMixerGroup&) = delete;
    PMixerGroup& operator=(const PMixerGroup&) = delete;
    // Lets every member go.
    ~PMixerGroup() override;

    const CmText& getNameText() const { return name; }
    // Members keep their membership and take the new name.
    void setName(const char* newName);
    PMixerDevice* getDevice() const { return device; }

    // Joining takes the channel out of its previous group.
    void addChannel(PMixerChannel* channel);
    void removeChannel(PMixerChannel* channel);
    void removeAllChannels();
    // Called by a channel that leaves on its own.
    void forgetChannel(PMixerChannel* channel);
    // 0 for a member, -1 otherwise.
    int indexOfChannel(const PMixerChannel* channel) const;
    int getNumChannels() const { return static_cast<int>(channels.size()); }
    PMixerChannel* getChannel(int index) const { return channels.at(static_cast<std::size_t>(index)); }

    // Every member's ratio value of that tag takes its factor as its reference.
    void resetReferences(std::int32_t tag);
    // Moves the counterparts of value (same tag) on every other member.
    void propagate(PMixerChannel* source, UValue* value, double time, bool alone);

private:
    void propagateRatio(PMixerChannel* source, UValue* value, double time);
    void rebase(PMixerChannel* source, UValue* value);
    void propagateAbsolute(PMixerChannel* source, UValue* value, double time);

    // Not retained: the device owns its groups.
    PMixerDevice* device { nullptr };
    CmText name;
    // Not retained: the device holds the channels; members clear themselves before they go.
    std::vector<PMixerChannel*> channels;
};
