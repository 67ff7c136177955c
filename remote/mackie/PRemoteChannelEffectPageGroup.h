#pragma once

// An effect page group on the channel selected on the mixer (its insert
// slots): the title names the channel and, past page 0, the slot's effect.

#include "remote/mackie/PRemoteEffectPageGroup.h"

class PRemoteChannelEffectPageGroup : public PRemoteEffectPageGroup {
    TARVEX_CLASS(PRemoteChannelEffectPageGroup)

    static constexpr int effectTitleWidth { 20 };

    using PRemoteEffectPageGroup::PRemoteEffectPageGroup;
    std::string formatTitle() const override;
};
