#pragma once

// A page group of one effect: page 0 chooses the effect, and the pages after
// it show the effect's parameters, a fixed number per page, as the strip
// values the remote publishes. The number of pages follows the effect chosen.

#include "remote/tovrane/PTovranePageGroup.h"
#include "remote/tovrane/UEffectValue.h"

#include <array>
#include <cstdint>

class PTovraneRemoteBank;

class PTovraneEffectPageGroup : public PTovranePageGroup {
    TARVEX_CLASS(PTovraneEffectPageGroup)

    static constexpr int maxPageWidths { 32 };
    static constexpr int effectNameStrip { 2 };
    static constexpr int wideTitlePages { 99 };

    // The parameters of an effect: where its choice and its parameters are.
    struct Effect {
        std::int32_t typeTag { 0 };
        int device { 0 };
        std::int32_t channel { -1 };
        std::int32_t firstParam { 0 };
        std::int32_t lastParam { 0 };
        int paramsPerPage { 4 };
    };

    PTovraneEffectPageGroup() = default;
    PTovraneEffectPageGroup(const char* name, PTovraneRemoteBank* bank, const Effect& effect, const CellWidths* widths,
                            int line0Row, int line1Row, UIntValue* page);
    ~PTovraneEffectPageGroup() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // Refused: effect pages come with their widths.
    bool addPage(const char*) override { return false; }
    bool activate() override;
    bool deactivate() override;
    int getPageCount() const override { return pageValue->getMax() + 1; }
    CmText getPageName() const override;
    void formatTitle(CmText& out) const override;
    void getDisplayRows(int& line0, int& line1) const override;
    const CellWidths* getCellWidths() const override;
    UValue* getStripParameter(int strip) const override;
    bool getStripParameterName(int strip, CmText& text) const override;
    bool getStripParameterText(int strip, CmText& text, int width) const override;
    virtual bool addPageWithWidths(const char* layer, const CellWidths* widths);

    // Finds the end of the effect's parameters and sets the last page from it.
    void countPages();

protected:
    CmText effectName() const;
    // The effect's parameter a strip shows on the current page; -1 none.
    std::int32_t stripTag(int strip) const;

    PTovraneRemoteBank* bank { nullptr };
    Effect effect;

private:
    bool hasValue(std::int32_t tag) const;
    void watch(UValue*& held, UValue* value);

    std::array<const CellWidths*, maxPageWidths> pageWidths {};
    UValue* typeValue { nullptr };
    UValue* selectionValue { nullptr };
    FSharedHolder<UEffectValue> effectNameValue;
};
