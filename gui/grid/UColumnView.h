#pragma once

// The header strip above a grid: draws the column titles and the sort mark,
// resizes a column by dragging its right edge, moves a column by dragging
// its title, sorts by a click on a title, and offers the hideable columns
// in a show/hide menu.

#include "collect/CmText.h"
#include "gui/drawing/UFont.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <functional>
#include <vector>

class UColumn;
class UColumnList;
class UDrawPort;
class USprite;

class UColumnView : public UView {
    TARVEX_CLASS(UColumnView)

    // Pixels: how near an edge the mouse resizes, the title margin, the band's width.
    static constexpr int edgeReach { 3 };
    static constexpr int titleMargin { 5 };
    static constexpr int bandHalfWidth { 2 };
    static constexpr int draggedTitleFrameWidth { 2 };
    // Scheme and named colours.
    static constexpr int headerFontIndex { 2 };
    static constexpr int fillBrushIndex { 13 };
    static constexpr int markColorIndex { 9 };
    // The sort mark: a square inset by a fifth of its side, an arrow of thirds.
    static constexpr int markInsetDivisor { 5 };
    static constexpr int markPartDivisor { 3 };
    // Commands of the show/hide menu: a column's is this plus its id.
    static constexpr int showAllCommand { 100 };
    static constexpr int hideAllCommand { 101 };
    static constexpr int firstColumnCommand { 102 };
    static constexpr const char* separatorTitle { "-" };
    static constexpr const char* showAllTitle { "Show All" };
    static constexpr const char* hideAllTitle { "Hide All" };
    // What fillContextMenu answers, as the context menu message is answered.
    static constexpr int menuFilled { 1 };
    static constexpr int menuEmpty { 2 };

    // One entry of the show/hide menu.
    struct MenuItem {
        CmText title;
        int command { 0 };
        bool checked { false };
    };

    UColumnView() = default;
    // Retains the list and follows it.
    UColumnView(const URect& frame, UColumnList* list, UView* owningView);
    // Directly above the owning view, the given height high.
    UColumnView(int height, UColumnList* list, UView* owningView);
    UColumnView(const UColumnView&) = delete;
    UColumnView& operator=(const UColumnView&) = delete;
    ~UColumnView() override;

    CmObject* clone() const override { return nullptr; }
    // The list changed: the strip is drawn again.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseEntered(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    // The context menu message gets the show/hide menu's entries; a chosen
    // entry comes back as the menu-chosen message with its command as tag.
    int handleMessage(FMessage* message) override;

    void setColumnList(UColumnList* list);
    UColumnList* getColumnList() const { return columnList; }
    void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    UColumn* getResizeTarget() const { return resizeTarget; }
    UColumn* getClickTarget() const { return clickTarget; }

    // The show/hide menu: one checked-when-visible entry per hideable column,
    // then, with more than one, a separator, "Show All" and "Hide All".
    // Answers menuFilled, or menuEmpty when no column can be hidden.
    int fillContextMenu(std::vector<MenuItem>& items) const;
    // A command of that menu, with the chosen entry's check mark when there
    // is an entry; 1 when the command was the header's, else 0.
    int menuCommand(int command, const bool* itemChecked);

    // The drags a press starts, for the column the hover found.
    void resizeColumn(UColumn* column);
    void pressTitle(UColumn* column);
    // A click on a title: sorts by that column, or turns the direction.
    void sortBy(UColumn* column);

private:
    void drawSortMark(UDrawPort& port, const URect& square, bool descending);
    void drawTitle(UDrawPort& port, const URect& rect, const UColumn* column, const URect& clip);
    // The title as it follows the mouse while the column is moved.
    void drawDraggedTitle(UDrawPort& port, const URect& cell, const UColumn* column);
    void followWithSprite(USprite* sprite, UDrawPort* port, const UPoint& point);
    void showCursor(int id);
    void clearTargets();
    void aimAt(const UPoint& point);
    int answerContextMenu(FMessage* message);
    // Follows the mouse while a button is held, scrolling the grid when it
    // leaves the strip sideways; the callback gets the mouse's x each round
    // and whether the feedback must be hidden around a scroll.
    void trackMouse(const std::function<void(int x, bool hide)>& follow);
    void moveColumn(UColumn* column, int dragged);
    int getBandBottom() const;
    UPoint pressPoint() const;

    UView* owningView { nullptr };
    UColumn* resizeTarget { nullptr };
    UColumn* clickTarget { nullptr };
    UColumnList* columnList { nullptr };
    UFont font;
    bool tracking { false };
};
