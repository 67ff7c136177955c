#pragma once

// The dynamics section of a channel: on, link, key-in, type and input menus, the
// reduction meter and the parameters the current type uses, laid out again whenever the
// type changes; the input menu shows only while the channel is linked.

#include "collect/FSharedHolder.h"
#include "gui/views/UImage.h"

#include <array>

class DS2416BaseChannel;
class DS2416DynamicsParamView;
class DS2416MenuControl;
class UValue;

class DS2416DynamicsChannelStrip : public UImage {
    TARVEX_CLASS(DS2416DynamicsChannelStrip)

    static constexpr std::int32_t typeTag { 50 };
    static constexpr std::int32_t linkTag { 49 };
    // Channels up to this id have link, "LINK" and key-in.
    static constexpr int lastLinkableId { 47 };
    static constexpr int slotCount { 6 };
    static constexpr int parameterCount { 11 };

    DS2416DynamicsChannelStrip() = default;
    explicit DS2416DynamicsChannelStrip(DS2416BaseChannel* channel);
    ~DS2416DynamicsChannelStrip() override;

    // The view's fields and the channel: no controls and no parameter views, and the
    // copy follows no value.
    CmObject* clone() const override;

    void update(CmObject* sender, FChangeMessage message) override;

    // The parameter id shown in each slot (1..6 as 0..5), -1 for an empty slot.
    std::array<int, slotCount> getShownParameters() const;
    bool isInputMenuShown() const;
    DS2416BaseChannel* getChannel() const { return channel; }

private:
    DS2416DynamicsChannelStrip(const DS2416DynamicsChannelStrip& other);

    void layOut(int type);
    void showInputMenu(bool on);

    DS2416BaseChannel* channel { nullptr };
    UValue* typeValue { nullptr };
    UValue* linkValue { nullptr };
    FSharedHolder<DS2416MenuControl> inputMenu;
    std::array<FSharedHolder<DS2416DynamicsParamView>, parameterCount> parameters;
};
