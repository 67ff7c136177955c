#pragma once

// One function of the Tovrane's dials and cells: a named list of pages, each
// the name of a layer of the bank, with the page current in a page value that
// may be shared with other groups, the rows the two display lines show, the
// cell widths and the title row.

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "remote/tovrane/PTovraneRemote.h"

#include <vector>

class UValue;

class PTovranePageGroup : public CmObject {
    TARVEX_CLASS(PTovranePageGroup)

    using CellWidths = PTovraneRemote::CellWidths;

    PTovranePageGroup() : PTovranePageGroup("", &PTovraneRemote::uniformWidths, 0, 1, nullptr) { }
    // A null page value makes one of range 0..0; a given one is retained.
    PTovranePageGroup(const char* name, const CellWidths* widths, int line0Row, int line1Row, UIntValue* page);
    ~PTovranePageGroup() override;

    virtual bool addPage(const char* layer);
    virtual bool setPage(int index);
    virtual bool activate() { return true; }
    virtual bool deactivate() { return true; }
    virtual int getPageCount() const { return static_cast<int>(pages.size()); }
    virtual CmText getPageName() const;
    // 40 characters.
    virtual void formatTitle(CmText& out) const;
    virtual void getDisplayRows(int& line0, int& line1) const;
    virtual const CellWidths* getCellWidths() const { return cellWidths; }
    // Strip -1 asks for "Switch Display".
    virtual bool allowsValueRow(int) const { return true; }
    virtual UValue* getStripParameter(int) const { return nullptr; }
    virtual bool getStripParameterName(int, CmText&) const { return false; }
    virtual bool getStripParameterText(int, CmText&, int) const { return false; }

    const CmText& getName() const { return name; }
    UIntValue* getPageValue() const { return pageValue.get(); }
    const char* pageAt(int index) const;

protected:
    // The titles' common form: two columns of 15 and the page of the count.
    void formatPlainTitle(CmText& out, const char* second) const;
    // Adds to the list without the kinds' own refusal.
    bool appendPage(const char* layer);

    std::vector<CmText> pages;
    CmText name;
    FSharedHolder<UIntValue> pageValue;
    int line0Row { 0 };
    int line1Row { 1 };
    const CellWidths* cellWidths { &PTovraneRemote::uniformWidths };
};
