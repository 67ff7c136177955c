#pragma once

// A page group of the selected channel's dynamics of one type: strips 1-7
// show the type's parameters with its own labels; dial 1 and "Switch
// Display" never show the values row.

#include "remote/tovrane/PTovraneSelChanPageGroup.h"

class PTovraneDynamicsType;

class PTovraneZSPDynamicsPageGroup : public PTovraneSelChanPageGroup {
    TARVEX_CLASS(PTovraneZSPDynamicsPageGroup)

    PTovraneZSPDynamicsPageGroup() = default;
    PTovraneZSPDynamicsPageGroup(const char* name, PTovraneRemoteBank* bank, const PTovraneDynamicsType* type,
                                 const CellWidths* widths, int line0Row, int line1Row, UIntValue* page)
        : PTovraneSelChanPageGroup(name, bank, widths, line0Row, line1Row, page), dynamicsType(type) { }

    bool activate() override;
    int getPageCount() const override { return pageValue->getMax() + 1; }
    CmText getPageName() const override { return CmText(pageAt(0)); }
    void formatTitle(CmText& out) const override;
    bool allowsValueRow(int strip) const override { return strip >= 1; }
    UValue* getStripParameter(int strip) const override;
    bool getStripParameterName(int strip, CmText& text) const override;
    bool getStripParameterText(int strip, CmText& text, int) const override {
        return getStripParameterName(strip, text);
    }

    const PTovraneDynamicsType* getDynamicsType() const { return dynamicsType; }

private:
    const PTovraneDynamicsType* dynamicsType { nullptr };
};
