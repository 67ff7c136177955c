#pragma once

// Reads a window's laid-out views as a user would see them and lists what a user could not
// read or reach: a view outside its superview's client area, two sibling views over each
// other, a title wider or taller than the room its control gives it, a value's text wider
// than its field, and text whose colours are too close to read. A view that only holds
// controls and draws nothing of its own (a radio group) stands where its controls stand, a
// bitmap meter where its bitmap is drawn, and a text with its shadow a pixel off is read as
// one. The cells of lists and grids and the titles of their column headers are read as
// their views draw them: each text against the cell it is drawn in, and on the ground it is
// drawn on (a selected row's band). The window must be shown and painted for the contrast
// checks, which read the pixels the program drew.

#include <string>
#include <vector>

class UView;
class UWindow;

namespace peer {

// Text needs this contrast against its ground (the usual relative-luminance ratio).
constexpr double leastTextContrast { 4.5 };

struct LayoutFault {
    enum Kind { outside, overlap, clippedText, clippedValue, lowContrast, alikeChoices, titleAfterField, clippedCell };
    Kind kind { outside };
    std::string what;
};

// Two sibling views that lie over each other on purpose, named by their class and title
// ("UTextButton Help"), inside a view of the class named (their superview, or a view above
// it), with why: the same two kinds of view over each other anywhere else are a fault.
struct PlannedOverlap {
    const char* within { nullptr };
    const char* first { nullptr };
    const char* second { nullptr };
    const char* reason { nullptr };
};

// A field whose value is longer than any field could show and is read by scrolling it (or
// copied whole from it), named as a planned overlap names a view, with why.
struct ScrolledValue {
    const char* view { nullptr };
    const char* reason { nullptr };
};

class LayoutInspector {
public:
    explicit LayoutInspector(std::vector<PlannedOverlap> planned = {}, std::vector<ScrolledValue> scrolled = {})
        : planned(std::move(planned)), scrolled(std::move(scrolled)) { }

    // Every fault of the window's views (the window's own client area is the outermost bound).
    std::vector<LayoutFault> inspect(UWindow* window) const;
    // Every fault of the views under the view, its client area the bound; no pixels read.
    std::vector<LayoutFault> inspectViews(UView* view) const;

    static const char* kindName(LayoutFault::Kind kind);
    // "UTextButton Help": how faults and planned overlaps name a view.
    static std::string nameOf(const UView* view);
    // The width a view's title needs inside the view, and the width it has; false for a view
    // that shows no title of its own.
    static bool titleRoom(const UView* view, int& needed, int& available);
    // The height a view's text needs (its font's ascent and descent) and the height its
    // control gives it; false for a view that shows no text.
    static bool textHeightRoom(const UView* view, int& needed, int& available);
    // The width a field's whole value text needs and the width its field gives it; false for
    // a view that shows no value text. Fields that shorten their text still count: a user
    // reads "No E..ct" where "No Effect" stands.
    static bool valueRoom(const UView* view, std::string& text, int& needed, int& available);
    // Two choices of a menu field that its field cuts or shortens to the same text ("JACK MIDI:
    // u2mi" for two ports), and that text; false when the field tells every choice apart.
    static bool alikeChoices(const UView* view, std::string& first, std::string& second, std::string& shown);

private:
    void inspectSubviews(const UView* view, std::vector<LayoutFault>& faults) const;
    void inspectOverlaps(const UView* view, std::vector<LayoutFault>& faults) const;
    void inspectContrast(UWindow* window, const UView* view, std::vector<LayoutFault>& faults) const;
    // Draws each list, grid and column header again onto a copy of the window's pixels and
    // reads every text it draws.
    void inspectCells(UWindow* window, UView* view, std::vector<LayoutFault>& faults) const;
    bool isPlanned(const UView* a, const UView* b) const;
    bool isScrolled(const UView* view) const;

    std::vector<PlannedOverlap> planned;
    std::vector<ScrolledValue> scrolled;
};

// "clipped text: ULabel Effect needs 38 px, has 30" lines, one a fault.
std::string describe(const std::vector<LayoutFault>& faults);

}  // namespace peer
