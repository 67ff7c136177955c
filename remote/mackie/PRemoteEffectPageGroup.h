#pragma once

// A page group over the parameters of the effect in one slot: page 0 chooses
// the slot and shows the effect's name, every later page shows four of the
// effect's parameters, each over two strips. The pages follow the effect:
// its parameters are the contiguous tags from the first one up to the first
// tag without a value, found by bisection.

#include "remote/mackie/PRemotePageGroup.h"

#include <array>

class PPageGroupRemoteBank;
class URemoteEffectValue;

class PRemoteEffectPageGroup : public PRemotePageGroup {
    TARVEX_CLASS(PRemoteEffectPageGroup)

    struct Setup {
        std::int32_t typeTag;
        std::int32_t typeDevice;
        std::int32_t typeChannel;
        std::int32_t paramDevice;
        std::int32_t paramChannel;
        std::int32_t firstParam;
        std::int32_t lastParam;
        std::int32_t paramsPerPage { 4 };
        std::int32_t stripCount { 8 };
    };
    static constexpr int maxPages { 32 };
    static constexpr int namePageStrip { 2 };

    PRemoteEffectPageGroup(PPageGroupRemoteBank* bank, const char* name, UIntValue* pageValue, int line0Row,
                           int line1Row, const std::uint8_t* cellWidths, const Setup& setup);
    ~PRemoteEffectPageGroup() override;

    // Refused: pages come with their width tables.
    bool addPage(const char*) override { return false; }
    virtual bool addPageWithWidths(const char* layerName, const std::uint8_t* widths);
    bool activate() override;
    bool deactivate() override;
    int getPageCount() const override;
    std::string getPageName() const override;
    std::string formatTitle() const override;
    void getDisplayRows(int& line0, int& line1) const override;
    const std::uint8_t* getCellWidths() const override;
    UValue* getStripParameter(int strip) const override;
    bool getStripParameterName(int strip, CmText& text) const override;
    bool getStripParameterText(int strip, CmText& text, int width) const override;
    void update(CmObject* sender, FChangeMessage message) override;

    // Sets the page value's maximum from the effect's parameters.
    void countPages();
    // The parameter tag a strip shows on the current page; -1 for none.
    std::int32_t stripTag(int strip) const;
    const Setup& getSetup() const { return setup; }

protected:
    // Re-attaches and shows itself again after the selection or the effect changed.
    void follow();
    void watch(UValue*& slot, UValue* value);
    std::string pageNumberTitle(const std::string& first, const std::string& second) const;

    PPageGroupRemoteBank* bank;
    std::array<const std::uint8_t*, maxPages> pageWidths {};
    Setup setup;
    UValue* typeValue { nullptr };
    UValue* selectionValue { nullptr };
    FSharedHolder<URemoteEffectValue> effectNameValue;
};
