#pragma once

// The "Organize Layouts" panel: a grid of every window layout with its
// number, name, lock and layout options, a "Keep window open" check box and
// the buttons OK, Remove, Activate and New. It follows the window manager's
// changes while it is open and remembers the check box in the defaults.

#include "gui/windows/UPanel.h"

#include <cstdint>

class UColumnList;
class UMatrixView;
class UValue;
class UWindowLayoutListDef;
struct UTranslationRecord;

class UWindowManagerPanel : public UPanel {
    TARVEX_CLASS(UWindowManagerPanel)

    // The client area on the screen before it is widened to the columns.
    static constexpr int frameLeft { 100 };
    static constexpr int frameTop { 100 };
    static constexpr int frameRight { 400 };
    static constexpr int frameBottom { 400 };
    static constexpr std::uint32_t panelStyle { 0x30D3 };
    // Vertical bar, header, border, row list mode, cell mode, type-ahead.
    static constexpr std::uint32_t gridStyle { 0x2421A };
    static constexpr std::uint16_t columnFlags { 0x02 };
    static constexpr int maxSize { 5000 };
    // The dialog scheme's metrics.
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int scrollBarMetric { 6 };
    static constexpr int checkBoxHeightMetric { 9 };
    // The font column titles are measured in, and the room beside them.
    static constexpr int titleFontIndex { 2 };
    static constexpr int titlePadding { 10 };
    static constexpr int gridPadding { 4 };
    // Columns: width and minimum.
    static constexpr int numberWidth { 25 };
    static constexpr int nameWidth { 140 };
    static constexpr int nameMinimum { 50 };
    static constexpr int columnMinimum { 15 };
    static constexpr const char* numberTitle { "#" };
    // Button tags.
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t removeTag { 10001 };
    static constexpr std::int32_t activateTag { 10002 };
    static constexpr std::int32_t newTag { 10005 };
    static constexpr int buttonCount { 4 };
    // Where the check box is remembered.
    static constexpr const char* defaultsSection { "Window Manager" };
    static constexpr const char* keepOpenKey { "Keep Open" };
    static UTranslationRecord titleText;
    static UTranslationRecord nameTitle;
    static UTranslationRecord lockedTitle;
    static UTranslationRecord keepOpenText;
    static UTranslationRecord okText;
    static UTranslationRecord removeText;
    static UTranslationRecord activateText;
    static UTranslationRecord newText;

    // The factory's: a complete panel.
    UWindowManagerPanel();
    ~UWindowManagerPanel() override;

    // The window manager's changes and the buttons.
    void update(CmObject* sender, FChangeMessage message) override;

    UMatrixView* getGrid() const { return grid; }
    UValue* getKeepOpen() const { return keepOpen; }
    UWindowLayoutListDef* getListDef() const;

    // The columns the layout options of the manager give.
    static UColumnList* makeColumns(const UScheme* scheme);

private:
    void build();
    void addButtons(int width, int height);
    void followManager();
    void focusGrid();
    void removeSelected();
    void activateSelected();
    void addLayout();

    UMatrixView* grid { nullptr };
    // Owned; the check box and the grid's source share it.
    UValue* keepOpen { nullptr };
};
