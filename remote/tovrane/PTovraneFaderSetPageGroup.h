#pragma once

// A page group whose pages bind every strip to one parameter; the title
// names the page, without the group's name at its start.

#include "remote/tovrane/PTovranePageGroup.h"

class PTovraneFaderSetPageGroup : public PTovranePageGroup {
    TARVEX_CLASS(PTovraneFaderSetPageGroup)

    PTovraneFaderSetPageGroup() = default;
    PTovraneFaderSetPageGroup(const char* name, const CellWidths* widths, int line0Row, int line1Row, UIntValue* page)
        : PTovranePageGroup(name, widths, line0Row, line1Row, page) { }

    void formatTitle(CmText& out) const override;
};
