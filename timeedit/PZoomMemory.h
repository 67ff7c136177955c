#pragma once

// A time editor's strip of stored visible ranges: "+" stores the visible
// range under the name "Zoom n", "-" removes the selected one, the menu
// zooms to a stored range or, at "Full", to the editor's whole time range;
// a jump to a stored range remembers the range it left, for going back.

#include "gui/views/UView.h"
#include "transport/TTime.h"

#include <cstdint>

class PTimeEditor;
class PZoomLocationMenu;
class PZoomLocationValue;
class PZoomLocations;
struct UTranslationRecord;

class PZoomMemory : public UView {
    TARVEX_CLASS(PZoomMemory)

    static constexpr std::int32_t storeTag { 1000 };
    static constexpr std::int32_t removeTag { 1001 };
    static constexpr std::int32_t backTag { 1002 };
    static constexpr std::int32_t selectTag { 1003 };
    static UTranslationRecord nameFormat;

    PZoomMemory() = default;
    // With h the frame's height: "+" and "-" h wide, the menu after them.
    // The list is retained; the editor owns the strip.
    PZoomMemory(const URect& frame, PZoomLocations* locations, PTimeEditor* editor);
    ~PZoomMemory() override;

    // The buttons' and the menu's values by their tags.
    void update(CmObject* sender, FChangeMessage message) override;

    void store();
    void removeSelected();
    void goBack();
    void select(int index);

    PZoomLocations* getLocations() const { return locations; }
    PZoomLocationMenu* getMenu() const { return menu; }
    PZoomLocationValue* getMenuValue() const;
    bool hasSavedRange() const { return savedRangeSet; }

private:
    void addButton(const URect& frame, const char* text, std::int32_t tag);
    void setEditorRange(const TTime& start, const TTime& end);
    void listChanged(bool selectLast);

    PTimeEditor* editor { nullptr };  // not retained: the editor owns the strip
    PZoomLocations* locations { nullptr };  // retained
    PZoomLocationMenu* menu { nullptr };  // a subview
    TTime savedStart;
    TTime savedEnd;
    bool savedRangeSet { false };
};
