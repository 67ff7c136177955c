#include "gui/views/UMultiPane.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UMultiPane, UView, 0)

namespace {

int metric(int index) {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getMetric(index) : 0;
}

}  // namespace

UMultiPane::UMultiPane(const URect& frame, bool tabsAtBottom) : UView(frame, nullptr), tabsAtBottom(tabsAtBottom) {
    updateClientRect();
}

UMultiPane::~UMultiPane() {
    showOnly(nullptr);
    for (UView* pane : panes) pane->release();
    panes.clear();
}

UView* UMultiPane::getPane(int index) const {
    if (index < 0 || index >= getPaneCount()) return nullptr;
    return panes[static_cast<std::size_t>(index)];
}

// The pane list holds one reference; being the subview holds another.
void UMultiPane::showOnly(UView* pane) {
    while (UView* shown = getFirstSubview()) {
        UView::removeSubview(shown);
        shown->release();
    }
    if (!pane) return;
    pane->retain();
    UView::addSubview(pane);
}

bool UMultiPane::addSubview(UView* pane) {
    if (!pane) return false;
    panes.push_back(pane);
    if (current < 0) selectPane(0);
    measureTabs();
    return true;
}

bool UMultiPane::removeSubview(UView* pane) {
    const auto found = std::find(panes.begin(), panes.end(), pane);
    if (found == panes.end()) return false;
    const bool shown = getFirstSubview() == pane;
    if (shown) showOnly(nullptr);
    panes.erase(found);
    if (shown) selectPane(0);
    measureTabs();
    return false;
}

void UMultiPane::selectPane(int index) {
    showOnly(getPane(index));
    current = index;
    invalidate();
}

void UMultiPane::updateClientRect() {
    const int i = metric(insetMetric);
    const int t = metric(tabHeightMetric);
    URect client(i, i, getFrame().getWidth() - i, getFrame().getHeight() - i);
    if (tabsAtBottom) {
        client.bottom -= t;
    } else {
        client.top += t;
    }
    setClientRectField(client);
}

void UMultiPane::measureTabs() {
    if (!isInWindow()) return;
    const UScheme* scheme = UScheme::getCurrent();
    int widest = 0;
    for (const UView* pane : panes) {
        if (scheme && !pane->getTitle().isEmpty())
            widest = std::max(widest, measureTextWidth(scheme->getFont(tabFontIndex), pane->getTitle().getChars()));
    }
    tabWidth = widest > 0 ? widest + tabPadding : 0;
    const int t = metric(tabHeightMetric);
    const int height = getFrame().getHeight();
    tabStrip = URect(stripLeft, tabsAtBottom ? height - t : 0, getFrame().getWidth() - stripRightMargin,
                     tabsAtBottom ? height : t);
}

URect UMultiPane::getTabRect(int index) const {
    const int left = stripLeft + index * tabWidth;
    return URect(left, tabStrip.top, left + tabWidth, tabStrip.bottom);
}

bool UMultiPane::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    const int t = metric(tabHeightMetric);
    const int i = metric(insetMetric);
    URect panel(getFrame().getWidth(), getFrame().getHeight());
    if (tabsAtBottom) {
        panel.bottom -= t;
    } else {
        panel.top += t;
    }
    scheme->drawElement(&port, panel, panelElement, nullptr);
    UFont font = scheme->getFont(tabFontIndex);
    font.setColor(scheme->getColor(tabTextColorIndex));
    font.setTextMode(0);
    for (int index = 0; index < getPaneCount(); ++index) {
        URect tab = getTabRect(index);
        if (tab.isEmpty()) continue;
        if (tabsAtBottom) {
            tab.top -= i;
        } else {
            tab.bottom += i;
        }
        const int element = (tabsAtBottom ? bottomTabElement : topTabElement) + (index == current ? 0 : 1);
        scheme->drawElement(&port, tab, element, nullptr);
        port.setFont(font);
        port.drawTextInRect(getPane(index)->getTitle().getChars(), tab, 0, 0);
    }
    return true;
}

const UBrush& UMultiPane::getBackgroundBrush() const {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getBrush(backgroundIndex) : UView::getBackgroundBrush();
}

bool UMultiPane::mouseDownInBorder(const UPoint& point) {
    for (int index = 0; index < getPaneCount(); ++index) {
        if (!getTabRect(index).contains(point)) continue;
        selectPane(index);
        redraw();
        return true;
    }
    return false;
}

void UMultiPane::layoutPane(UView* pane, int dw, int dh) {
    const std::uint32_t flags = pane->getFlags();
    if (!(flags & LayoutMask)) return;
    URect rect = pane->getFrame();
    if (flags & AutosizeFollowRight) {
        rect.right += dw;
        if (!(flags & AutosizeKeepLeft)) rect.left += dw;
    }
    if (flags & AutosizeFollowBottom) {
        rect.bottom += dh;
        if (!(flags & AutosizeKeepTop)) rect.top += dh;
    }
    pane->setFrame(rect, false);
}

bool UMultiPane::layoutSubviews(const URect& oldClientRect) {
    measureTabs();
    const int dw = getClientRect().getWidth() - oldClientRect.getWidth();
    const int dh = getClientRect().getHeight() - oldClientRect.getHeight();
    for (UView* pane : panes) layoutPane(pane, dw, dh);
    return true;
}

void UMultiPane::sizeToFitSubviews(int extraRight, int extraBottom) {
    if (panes.empty()) return;
    URect all(fitStartLimit, fitStartLimit, -fitStartLimit, -fitStartLimit);
    for (const UView* pane : panes) all.unionWith(pane->getFrame());
    const URect& client = getClientRect();
    URect rect = getFrame();
    if (extraBottom >= 0)
        rect.bottom = rect.top + client.top + all.bottom + extraBottom + (getFrame().getHeight() - client.bottom);
    if (extraRight >= 0)
        rect.right = rect.left + client.left + all.right + extraRight + (getFrame().getWidth() - client.right);
    if (rect.equals(getFrame())) return;
    setFrameInSuperview(rect);
}

bool UMultiPane::didAppear(UView* superview) {
    measureTabs();
    return UView::didAppear(superview);
}
