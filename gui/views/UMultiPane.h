#pragma once

// A view that shows one of several panes and switches between them with a
// row of tabs along its top or bottom edge. Only the shown pane is a subview;
// the view holds every pane and releases each once when it goes.

#include "gui/views/UView.h"

#include <vector>

class UMultiPane : public UView {
    TARVEX_CLASS(UMultiPane)

    // Scheme resources.
    static constexpr int insetMetric { 14 };
    static constexpr int tabHeightMetric { 12 };
    static constexpr int tabFontIndex { 10 };
    static constexpr int tabTextColorIndex { 15 };
    static constexpr int backgroundIndex { 12 };
    static constexpr int panelElement { 9 };
    static constexpr int topTabElement { 0x0A };
    static constexpr int bottomTabElement { 0x0C };
    // A tab is the widest title and this much.
    static constexpr int tabPadding { 18 };
    static constexpr int stripLeft { 6 };
    static constexpr int stripRightMargin { 12 };

    UMultiPane() : UMultiPane(URect(0, 0, 0, 0), false) { }
    UMultiPane(const URect& frame, bool tabsAtBottom);
    ~UMultiPane() override;

    CmObject* clone() const override { return nullptr; }
    bool drawContent(const URect& updateRect) override;
    const UBrush& getBackgroundBrush() const override;
    // Adds a pane; the first one added is shown.
    bool addSubview(UView* pane) override;
    // Takes a pane out; when it was shown the first remaining pane shows. Always false.
    bool removeSubview(UView* pane) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    void sizeToFitSubviews(int extraRight, int extraBottom) override;
    void updateClientRect() override;
    // A press on a tab shows its pane.
    bool mouseDownInBorder(const UPoint& point) override;
    bool didAppear(UView* superview) override;

    virtual void selectPane(int index);

    int getCurrent() const { return current; }
    int getPaneCount() const { return static_cast<int>(panes.size()); }
    UView* getPane(int index) const;
    int getTabWidth() const { return tabWidth; }
    const URect& getTabStrip() const { return tabStrip; }
    // Tab i in frame coordinates; empty when no pane has a title.
    URect getTabRect(int index) const;

private:
    void measureTabs();
    void showOnly(UView* pane);
    static void layoutPane(UView* pane, int dw, int dh);

    std::vector<UView*> panes;
    bool tabsAtBottom { false };
    int tabWidth { 0 };
    URect tabStrip;
    int current { -1 };
};
