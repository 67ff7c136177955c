#pragma once

// The card's dynamics page group: strip 0 is the selected channel's dynamics
// type, and a change of that type shows the group of the new type.

#include "remote/tovrane/PTovraneZSPDynamicsPageGroup.h"

class PTovraneDS2416DynamicsPageGroup : public PTovraneZSPDynamicsPageGroup {
    TARVEX_CLASS(PTovraneDS2416DynamicsPageGroup)

    static constexpr std::int32_t typeTag { 50 };

    PTovraneDS2416DynamicsPageGroup() = default;
    PTovraneDS2416DynamicsPageGroup(const char* name, PTovraneRemoteBank* bank, const PTovraneDynamicsType* type,
                                    const CellWidths* widths, int line0Row, int line1Row, UIntValue* page)
        : PTovraneZSPDynamicsPageGroup(name, bank, type, widths, line0Row, line1Row, page) { }
    ~PTovraneDS2416DynamicsPageGroup() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    UValue* getStripParameter(int strip) const override;
    bool getStripParameterName(int strip, CmText& text) const override;
    bool getStripParameterText(int strip, CmText& text, int width) const override;

private:
    UValue* typeValue { nullptr };
};
