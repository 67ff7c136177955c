#pragma once

// An effect page group of the selected channel (an insert slot): its title
// names the channel, and it follows the selection while it is active.

#include "remote/tovrane/PTovraneEffectPageGroup.h"

class PTovraneChannelEffectPageGroup : public PTovraneEffectPageGroup {
    TARVEX_CLASS(PTovraneChannelEffectPageGroup)

    PTovraneChannelEffectPageGroup() = default;
    PTovraneChannelEffectPageGroup(const char* name, PTovraneRemoteBank* bank, const Effect& effect,
                                   const CellWidths* widths, int line0Row, int line1Row, UIntValue* page)
        : PTovraneEffectPageGroup(name, bank, effect, widths, line0Row, line1Row, page) { }
    ~PTovraneChannelEffectPageGroup() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    void formatTitle(CmText& out) const override;

private:
    UValue* channelSelectValue { nullptr };
};
