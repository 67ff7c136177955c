#pragma once

// A finder criterion for video clips: the name, matched whole against the
// text as entered, whatever the case. Registered for finders that look for
// video; no finder of the program adds it. The size switch and value (in
// frames) are offered but not tested: what the size of a video clip means is
// not settled.

#include "collect/CmRegularExpression.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/CmObjectFilter.h"

#include <cstdint>

class UIntValue;
class UStringValue;
class UValue;

class PVideoClipFilter : public CmObjectFilter {
    TARVEX_CLASS(PVideoClipFilter)

    static constexpr std::int32_t nameFlag { 0x1 };
    static constexpr std::int32_t sizeFlag { 0x2 };
    static constexpr std::int32_t nameTag { 1000 };
    static constexpr std::int32_t sizeTag { 1001 };
    static constexpr int viewWidth { 250 };
    static constexpr int boxWidth { 20 };
    static constexpr int unitWidth { 50 };
    static constexpr int rowHeight { 24 };
    static constexpr const char* filterName { "Video" };
    static constexpr const char* nameTitle { "Name" };
    static constexpr const char* sizeTitle { "Size" };
    static constexpr const char* sizeUnit { "Frames" };

    PVideoClipFilter();
    ~PVideoClipFilter() override;

    bool matches(CmObject* object) const override;
    const char* getName() const override { return filterName; }
    UView* createView() override;
    void setSearching(UView* view, bool done) override;
    void update(CmObject* sender, FChangeMessage message) override;

    std::int32_t getFlags() const { return flags; }
    UStringValue* getNameValue() const { return nameValue.get(); }
    UIntValue* getSizeValue() const { return sizeValue.get(); }
    UValue* getNameBox() const { return nameBox.get(); }
    UValue* getSizeBox() const { return sizeBox.get(); }

private:
    FSharedHolder<UStringValue> nameValue;
    FSharedHolder<UValue> nameBox;
    CmRegularExpression pattern;
    FSharedHolder<UIntValue> sizeValue;
    FSharedHolder<UValue> sizeBox;
    std::int32_t flags { nameFlag };
};
