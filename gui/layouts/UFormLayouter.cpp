#include "gui/layouts/UFormLayouter.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UStringList.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/USeparator.h"
#include "gui/views/UView.h"

#include <algorithm>
#include <memory>

TARVEX_DEFINE_CLASS(UFormLayouter, CmObject, 0)

UFormLayouter::UFormLayouter(UView* target) : target(target) {
    if (target) target->getBounds(area);
    reset();
}

int UFormLayouter::metric(int index, int fallback) const {
    const UScheme* scheme = target ? target->getScheme() : nullptr;
    return scheme ? scheme->getMetric(index) : fallback;
}

void UFormLayouter::reset() {
    spacing = metric(spacingMetric, defaultSpacing);
    x = area.left + spacing;
    y = area.top + spacing;
    lineHeight = metric(lineHeightMetric, defaultLineHeight);
    alignment = left;
    atTop = 1;
}

int UFormLayouter::lineStart() const {
    switch (alignment) {
    case centred:
    case distributed: return area.left + (area.right - area.left) / 2;
    case right: return area.right - spacing;
    default: return area.left + spacing;
    }
}

void UFormLayouter::setAlignment(int newAlignment) {
    if (newAlignment < centred || newAlignment > distributed) return;
    alignment = static_cast<std::int16_t>(newAlignment);
    x = lineStart();
}

void UFormLayouter::moveDown(int distance) {
    y += distance;
    setAlignment(alignment);
}

void UFormLayouter::placeAtBottom(int height) {
    savedY = y;
    y = area.bottom - spacing - (height < 0 ? lineHeight : height);
    x = lineStart();
    atTop = 0;
}

void UFormLayouter::restoreTop() {
    y = area.top + spacing;
    x = lineStart();
    atTop = 1;
}

void UFormLayouter::nextRect(int width, URect& out) {
    switch (alignment) {
    case left:
        out = URect(x, y, x + width, y + lineHeight);
        x += width + spacing;
        return;
    case right:
        out = URect(x - width, y, x, y + lineHeight);
        x -= width + spacing;
        return;
    default: out = URect(x - width / 2, y, x + width / 2, y + lineHeight); return;
    }
}

void UFormLayouter::fillRestOfLine(URect& out) {
    if (alignment == left) {
        out = URect(x, y, area.right - spacing, y + lineHeight);
        x = area.right - spacing;
    } else if (alignment == right) {
        out = URect(area.left + spacing, y, x, y + lineHeight);
        x = area.left + spacing;
    }
}

void UFormLayouter::placeRow(int width, std::vector<URect>& rects) {
    const int n = static_cast<int>(rects.size());
    int c = x;
    int step = width + spacing;
    if (alignment == centred) {
        c = x + (width * n) / -2 - ((n - 1) * spacing) / 2;
    } else if (alignment == distributed) {
        const int gap = n > 0 ? (area.right - width * n - area.left) / (n + 1) : 0;
        c = area.left + gap;
        step = width + gap;
    }
    for (URect& rect : rects) {
        if (alignment == right) {
            rect = URect(x - width, y, x, y + lineHeight);
            x -= width + spacing;
            continue;
        }
        rect = URect(c, y, c + width, y + lineHeight);
        c += step;
        if (alignment == left) x = c;
    }
}

URect UFormLayouter::fullWidthRect(int height) const {
    return URect(area.left + spacing, y, area.right - spacing, y + height);
}

void UFormLayouter::reserveRect(int height, URect& out) {
    out = fullWidthRect(height);
    moveDown(height + spacing);
}

void UFormLayouter::getRemainingRect(URect& out) const {
    if (savedY >= 0)
        out = URect(area.left + spacing, savedY, area.right - spacing, y - spacing);
    else
        out = URect(area.left + spacing, y, area.right - spacing, area.bottom - spacing);
}

void UFormLayouter::place(UView* view, std::uint32_t autosizeFlags) {
    if (autosizeFlags) view->setAutosizeFlags(autosizeFlags);
    if (target) target->addSubview(view);
}

ULabel* UFormLayouter::addLabel(const char* text, std::uint32_t autosizeFlags) {
    const UScheme* scheme = target ? target->getScheme() : nullptr;
    const int width = scheme ? measureTextWidth(scheme->getFont(labelFontIndex), text ? text : "") : 0;
    lineHeight = metric(lineHeightMetric, defaultLineHeight);
    URect rect;
    nextRect(width, rect);
    const bool centring = alignment == centred || alignment == distributed;
    auto* label = new ULabel(rect, text, centring ? 0 : ULabel::alignLeft, ULabel::fitWidth);
    place(label, autosizeFlags);
    return label;
}

UTextButton* UFormLayouter::addButton(const char* text, std::uint32_t autosizeFlags, std::uint32_t command) {
    lineHeight = metric(buttonHeightMetric, defaultButtonHeight);
    URect rect;
    nextRect(metric(buttonWidthMetric, defaultButtonWidth), rect);
    auto* button = new UTextButton(rect, command, nullptr, text);
    place(button, autosizeFlags);
    return button;
}

UTextEdit* UFormLayouter::addTextEdit(std::uint16_t editFlags, const char* name, const char* initialText,
                                      std::uint32_t autosizeFlags) {
    lineHeight = metric(lineHeightMetric, defaultLineHeight);
    URect rect;
    nextRect(area.getWidth() - 2 * spacing, rect);
    auto* edit = new UTextEdit(rect, static_cast<std::uint16_t>(editStyle | editFlags), initialText, name);
    place(edit, autosizeFlags);
    newLine();
    return edit;
}

USeparator* UFormLayouter::addSeparator() {
    const int half = spacing / 2;
    y += half;
    auto* separator = new USeparator(URect(area.left, y, area.right, y + half));
    place(separator, 0);
    moveDown(spacing + half);
    return separator;
}

UFrame* UFormLayouter::addFrame(int height, std::int32_t style, const char* name) {
    auto* frame = new UFrame(fullWidthRect(height), style, name);
    place(frame, 0);
    moveDown(height + spacing);
    return frame;
}

UStringList* UFormLayouter::addStringList(int height) {
    auto* list = new UStringList(fullWidthRect(height), stringListStyle, nullptr);
    place(list, 0);
    moveDown(height + spacing);
    return list;
}

int equalizeWidths(CmIterator* views, UView* container, int minimumWidth) {
    std::unique_ptr<CmIterator> walk(views);
    int width = minimumWidth;
    walk->goFirst();
    while (!walk->isDone()) {
        if (auto* view = dynamic_cast<UView*>(walk->next())) width = std::max(width, view->getFrame().getWidth());
    }
    int rightmost = 0;
    walk->goFirst();
    while (!walk->isDone()) {
        auto* view = dynamic_cast<UView*>(walk->next());
        if (!view) continue;
        URect frame(view->getFrame());
        if (frame.getWidth() != width) {
            frame.right = frame.left + width;
            view->setFrame(frame, true);
        }
        if (container) container->addSubview(view);
        rightmost = std::max(rightmost, frame.right);
    }
    return rightmost;
}
