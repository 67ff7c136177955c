#pragma once

// The zoom memory menu's value: the selected entry's index, shown as that
// entry's name; a text written to it renames the entry.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"

class PZoomLocations;
struct UTranslationRecord;

class PZoomLocationValue : public UIntValue {
    TARVEX_CLASS(PZoomLocationValue)

    // The text of an index that names no entry.
    static UTranslationRecord invalidText;

    PZoomLocationValue();
    // The list is retained; the range is 0 to its last index.
    explicit PZoomLocationValue(PZoomLocations* locations);
    PZoomLocationValue(const PZoomLocationValue& other);
    ~PZoomLocationValue() override;

    CmObject* clone() const override { return new PZoomLocationValue(*this); }
    void toString(CmText& out) const override;
    // Renames the selected entry; the client is not told, the dependents are.
    void fromString(const char* text) override;

    PZoomLocations* getLocations() const { return locations; }

private:
    PZoomLocations* locations { nullptr };  // retained
};
