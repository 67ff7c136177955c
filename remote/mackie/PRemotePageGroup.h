#pragma once

// A named, ordered list of pages for the strip controls of a page-group
// remote: each page names a layer of the current bank, so making a page
// current rebinds the controls that have entries in that layer. The page
// value may be shared with other groups, which then turn pages together.

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"

#include <cstdint>
#include <string>
#include <vector>

class UValue;

class PRemotePageGroup : public CmObject {
    TARVEX_CLASS(PRemotePageGroup)

    static constexpr int cellCount { 32 };
    static constexpr int titleWidth { 55 };
    // Strip -1 asks on behalf of "Switch Display".
    static constexpr int anyStrip { -1 };

    // Without a page value the group makes its own (0..0); a given one is retained.
    PRemotePageGroup(const char* name, UIntValue* pageValue, int line0Row, int line1Row,
                     const std::uint8_t* cellWidths);
    PRemotePageGroup(const PRemotePageGroup&) = delete;
    PRemotePageGroup& operator=(const PRemotePageGroup&) = delete;
    ~PRemotePageGroup() override;
    CmObject* clone() const override { return nullptr; }

    virtual bool addPage(const char* layerName);
    virtual bool setPage(int index);
    virtual bool activate() { return true; }
    virtual bool deactivate() { return true; }
    virtual int getPageCount() const;
    virtual std::string getPageName() const;
    // Exactly titleWidth characters.
    virtual std::string formatTitle() const;
    virtual bool getUnavailableText(std::string&) const { return false; }
    virtual void getDisplayRows(int& line0, int& line1) const;
    virtual const std::uint8_t* getCellWidths() const { return cellWidths; }
    virtual bool allowsValueRow(int) const { return true; }
    virtual UValue* getStripParameter(int) const { return nullptr; }
    virtual bool getStripParameterName(int, CmText&) const { return false; }
    virtual bool getStripParameterText(int, CmText&, int) const { return false; }

    const CmText& getName() const { return name; }
    UIntValue* getPageValue() const { return pageValue.get(); }
    int getPage() const { return pageValue->getValue(); }
    const std::string& pageNameAt(int index) const { return pages[static_cast<std::size_t>(index)]; }
    int storedPageCount() const { return static_cast<int>(pages.size()); }

    // The title row: "%-21.21s%-24.24sPage:%2.2d/%2.2d", cut to the row.
    static std::string title(const std::string& first, const std::string& second, int page, int count);

protected:
    std::vector<std::string> pages;
    CmText name;
    FSharedHolder<UIntValue> pageValue;
    int line0Row;
    int line1Row;
    // Static tables of the surface driver.
    const std::uint8_t* cellWidths;
};
