#pragma once

// A page group of the selected channel: its title names the channel, and it
// follows the selection while it is active by watching the channel's own
// "select" parameter.

#include "remote/tovrane/PTovranePageGroup.h"

class PTovraneRemoteBank;

class PTovraneSelChanPageGroup : public PTovranePageGroup {
    TARVEX_CLASS(PTovraneSelChanPageGroup)

    static constexpr std::int32_t selectTag { 4000 };
    static constexpr const char* noChannelText { "---" };

    PTovraneSelChanPageGroup() = default;
    PTovraneSelChanPageGroup(const char* name, PTovraneRemoteBank* bank, const CellWidths* widths, int line0Row,
                             int line1Row, UIntValue* page)
        : PTovranePageGroup(name, widths, line0Row, line1Row, page), bank(bank) { }
    ~PTovraneSelChanPageGroup() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    void formatTitle(CmText& out) const override;

protected:
    // The selected channel's name, or "---".
    CmText selectedChannelName() const;

    PTovraneRemoteBank* bank { nullptr };

private:
    UValue* selectValue { nullptr };
};
