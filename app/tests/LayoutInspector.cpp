#include "app/tests/LayoutInspector.h"

#include "collect/FClass.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextFitting.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/drawing/UUtf8Offsets.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/SurfaceBuffer.h"
#include "platform/win/WindowSystem.h"
#include "testsupport/ColourContrast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace peer {

namespace {

// What the native controls draw beside their text (platform/win's button painter): a push
// button's raised edge on each side, a check box's or radio button's mark and the gap after it.
constexpr int pushButtonEdges { 2 * 3 };
constexpr int markAndGap { 13 + 4 };
// A group frame's title sits this far in from the frame's left edge and needs as much at
// its right.
constexpr int groupTitleInset { 8 };
// The drawing device sets a right-aligned text one pixel in from its rectangle's right edge
// (the device's drawTextInRect), so such a text needs that pixel beside its width.
constexpr int rightAlignedInset { 1 };

// The text a native control shows: a mnemonic's ampersand is not drawn.
std::string shownText(const char* title) {
    std::string shown;
    for (const char* c = title; *c; ++c) {
        if (*c == '&' && c[1] != '&') continue;
        shown += *c;
    }
    return shown;
}

bool isShown(const UView* view) {
    return view->getFlags() & UView::Visible;
}

std::string rectText(const URect& rect) {
    std::ostringstream out;
    out << '(' << rect.left << ',' << rect.top << ")-(" << rect.right << ',' << rect.bottom << ')';
    return out.str();
}

std::string pathOf(const UView* view) {
    std::string path = LayoutInspector::nameOf(view);
    for (const UView* up = view->getSuperview(); up && up->getSuperview(); up = up->getSuperview())
        path = LayoutInspector::nameOf(up) + " > " + path;
    return path;
}

// A view that only draws the ground other views stand on: a group box, fill or separator may
// hold views inside it, and so may a picture without views of its own (a strip's painted panel
// under its knobs and switches).
bool isBackground(const UView* view) {
    if (view->isKindOf("UImage") && !view->getFirstSubview()) return true;
    return view->isKindOf("UFrame") || view->isKindOf("USeparator") || view->isKindOf("USeparatorView");
}

// Views whose children may lie outside them or over each other by design.
struct Composite {
    const char* className;
    const char* reason;
};
constexpr Composite composites[] {
    { "UScrollClient", "its content is larger than the part it shows and scrolls" },
    { "URationalValueBox", "its steppers share the edit's border and the box's edge by a pixel, as placed for it" },
};

bool isComposite(const UView* view) {
    for (const Composite& composite : composites)
        if (view->isKindOf(composite.className)) return true;
    return false;
}

// Views that draw nothing of their own and only hold the controls inside them: a user sees
// those controls, so a holder stands where they stand, not where its frame reaches.
constexpr Composite holders[] {
    { "URadioGroup", "it keeps its buttons exclusive and draws nothing beside them" },
    { "DS2416RoutingOutputView", "a patchbay row draws nothing beside its output's name and source menu" },
};

bool isHolder(const UView* view) {
    for (const Composite& holder : holders)
        if (view->isKindOf(holder.className)) return true;
    return false;
}

// A bitmap meter draws its bitmap's size from its top left corner, whatever its frame: the
// rest of its frame shows the ground, and a strip may place its value boxes there.
URect drawnScale(const UBitmapScale* scale) {
    const URect lit = scale->litRect();
    URect drawn = scale->unlitRect(lit);
    drawn.unionWith(lit);
    drawn.intersect(URect(scale->getFrame().getWidth(), scale->getFrame().getHeight()));
    drawn.offset(scale->getFrame().left, scale->getFrame().top);
    return drawn;
}

// Where a view shows on its superview, in the superview's coordinates: its frame, for a meter
// the part it draws, or for a holder the part its shown views cover (empty when it shows none).
URect shownExtent(const UView* view) {
    const URect& frame = view->getFrame();
    if (const auto* scale = dynamic_cast<const UBitmapScale*>(view)) return drawnScale(scale);
    if (!isHolder(view)) return frame;
    URect extent(frame.left, frame.top, frame.left, frame.top);
    bool any = false;
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) {
        if (!isShown(sub)) continue;
        URect part = shownExtent(sub);
        if (part.getWidth() <= 0 || part.getHeight() <= 0) continue;
        part.offset(frame.left, frame.top);
        if (any) {
            extent.unionWith(part);
        } else {
            extent = part;
        }
        any = true;
    }
    return extent;
}

// The same text drawn twice a pixel apart, down and right, is one text with its shadow (an
// effect rack's slot number): a user reads it once.
bool isTextAndShadow(const UView* a, const UView* b) {
    if (!a->isKindOf("ULabel") || !b->isKindOf("ULabel") || a->getTitle().isEmpty()) return false;
    if (a->getTitle() != b->getTitle()) return false;
    const URect& one = a->getFrame();
    const URect& other = b->getFrame();
    return one.getWidth() == other.getWidth() && one.getHeight() == other.getHeight() &&
           std::abs(one.left - other.left) == 1 && one.left - other.left == one.top - other.top;
}

bool contains(const URect& outer, const URect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool intersects(const URect& a, const URect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The rectangle where a view draws its own text, in its frame coordinates.
URect textArea(const UView* view) {
    const URect whole(view->getFrame().getWidth(), view->getFrame().getHeight());
    if (const auto* display = dynamic_cast<const UTextDisplay*>(view)) {
        URect field = display->getClientRect();
        return field;
    }
    if (view->isKindOf("UTextButton")) return URect(whole.left + 3, whole.top + 3, whole.right - 3, whole.bottom - 3);
    if (view->isKindOf("UCheckBox") || view->isKindOf("URadioButton"))
        return URect(whole.left + markAndGap, whole.top, whole.right, whole.bottom);
    return whole;
}

// Where a view's text area lies in the window, less what the views it lies in cut off: a
// column scrolled out of its view shows nothing to read.
URect visibleArea(UWindow* window, const UView* view, const URect& area) {
    UPoint origin(area.left - view->getClientRect().left, area.top - view->getClientRect().top);
    view->localToWindow(origin);
    URect seen(origin.x, origin.y, origin.x + area.getWidth(), origin.y + area.getHeight());
    for (const UView* up = view->getSuperview(); up && up != window; up = up->getSuperview()) {
        UPoint corner(-up->getClientRect().left, -up->getClientRect().top);
        up->localToWindow(corner);
        seen.intersect(
            URect(corner.x, corner.y, corner.x + up->getFrame().getWidth(), corner.y + up->getFrame().getHeight()));
    }
    seen.intersect(URect(window->getWidth(), window->getHeight()));
    return seen;
}

URect visibleTextArea(UWindow* window, const UView* view) {
    return visibleArea(window, view, textArea(view));
}

// Where a field draws its title beside its frame, in its frame coordinates (as the field's
// drawTitle places it); empty for a field without a title.
URect titleArea(const UTextDisplay* display) {
    if (display->getTitle().isEmpty()) return URect();
    const URect field = display->getFieldRect();
    const int height = display->getFrame().getHeight();
    if (display->getDisplayFlags() & UTextDisplay::titleLeft) return URect(0, 0, field.left - 2, height);
    return URect(field.right + UTextDisplay::titleGap, 0, display->getFrame().getWidth(), height);
}

// The colours of a window area's pixels, counted, and the most common of them: the ground.
struct AreaColours {
    std::map<std::uint32_t, int> counts;
    std::uint32_t ground { 0 };
};

template <typename PixelAt>
AreaColours coloursIn(const URect& area, int width, int height, const PixelAt& pixelAt) {
    AreaColours colours;
    for (int y = std::max(0, area.top); y < std::min(height, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(width, area.right); ++x) ++colours.counts[pixelAt(x, y)];
    int most = 0;
    for (const auto& [colour, count] : colours.counts)
        if (count > most) {
            most = count;
            colours.ground = colour;
        }
    return colours;
}

// The strongest contrast of any pixel against the ground, 1 for an area of one colour.
double bestContrast(const AreaColours& colours) {
    double best = 1.0;
    for (const auto& entry : colours.counts)
        best = std::max(best, testsupport::contrastRatio(entry.first, colours.ground));
    return best;
}

std::string contrastText(double ratio, std::uint32_t ground) {
    std::ostringstream out;
    out.precision(2);
    out << " reads " << ratio << ":1 on #" << std::hex << ground;
    return out.str();
}

// A drawing device over a copy of a window's pixels that keeps every text drawn through it,
// where it lies and the clip it was drawn in, all in window coordinates.
class CellRecorder : public UPhysicalDrawDevice {
public:
    struct Text {
        std::string text;
        URect box;
        URect clip;
    };

    CellRecorder(int width, int height)
        : surface(DrawSurface::create(std::max(1, width), std::max(1, height))),
          context(std::make_unique<DrawContext>(surface.get())) {
        surface->fill(drawOpaque(0xFFFFFF));
        setHDC(context.get());
    }
    ~CellRecorder() override {
        restoreObjects();
        setHDC(nullptr);
    }
    CellRecorder(const CellRecorder&) = delete;
    CellRecorder& operator=(const CellRecorder&) = delete;

    void copyFrom(const win::DrawTarget& target) {
        surface->beginDirectAccess();
        for (int y = 0; y < surface->getHeight(); ++y)
            for (int x = 0; x < surface->getWidth(); ++x) {
                const int px = target.origin.x + x;
                const int py = target.origin.y + y;
                if (px < 0 || py < 0 || px >= target.surface.width || py >= target.surface.height) continue;
                surface->setPixel(x, y, drawOpaque(target.surface.pixelAt(px, py)));
            }
        surface->endDirectAccess(surface->getBounds());
    }

    // Every text reaches the device here, also one aligned in a rectangle.
    void drawText(const char* text, const UPoint& point) override {
        if (text && std::strspn(text, " ") < std::strlen(text)) {
            UFontMetrics metrics;
            getFontMetrics(&metrics);
            URect clip;
            getClipRect(&clip);
            const URect box(point.x, point.y - metrics.ascent, point.x + getTextWidth(text), point.y + metrics.descent);
            texts.push_back({ text, box, clip });
        }
        UPhysicalDrawDevice::drawText(text, point);
    }

    std::uint32_t colourAt(int x, int y) const { return surface->getColor(x, y) & 0xFFFFFF; }
    int width() const { return surface->getWidth(); }
    int height() const { return surface->getHeight(); }

    std::vector<Text> texts;

private:
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<DrawContext> context;
};

// Views that draw their rows, cells or column titles themselves, without a view for each.
bool drawsCells(const UView* view) {
    return view->isKindOf("UMatrixClient") || view->isKindOf("GTreeViewerBase") || view->isKindOf("UColumnView");
}

bool showsText(const UView* view) {
    const auto* display = dynamic_cast<const UTextDisplay*>(view);
    if (view->getTitle().isEmpty() && !display) return false;
    // A menu drawn as its arrow alone (a file menu's button) shows no text to read.
    if (display && view->isKindOf("UOptionMenu") && (display->getDisplayFlags() & UOptionMenu::noText)) return false;
    return view->isKindOf("ULabel") || view->isKindOf("UTextButton") || view->isKindOf("UCheckBox") ||
           view->isKindOf("URadioButton") || view->isKindOf("UTextDisplay");
}

}  // namespace

const char* LayoutInspector::kindName(LayoutFault::Kind kind) {
    switch (kind) {
    case LayoutFault::outside: return "outside";
    case LayoutFault::overlap: return "overlap";
    case LayoutFault::clippedText: return "clipped text";
    case LayoutFault::clippedValue: return "clipped value";
    case LayoutFault::lowContrast: return "low contrast";
    case LayoutFault::alikeChoices: return "alike choices";
    case LayoutFault::titleAfterField: return "title after field";
    case LayoutFault::clippedCell: return "clipped cell";
    }
    return "?";
}

std::string LayoutInspector::nameOf(const UView* view) {
    std::string name = view->getClass()->getName();
    if (!view->getTitle().isEmpty()) name += std::string(" ") + view->getTitle().getChars();
    return name;
}

bool LayoutInspector::titleRoom(const UView* view, int& needed, int& available) {
    const char* title = view->getTitle().getChars();
    if (!*title) return false;
    const UScheme& scheme = currentSchemeOrDefault();
    const int width = view->getFrame().getWidth();
    if (const auto* label = dynamic_cast<const ULabel*>(view)) {
        needed = measureTextWidth(label->getFont(), title);
        if ((label->getAlignment() & 0x0F) == ULabel::alignRight) needed += rightAlignedInset;
        available = width;
        return true;
    }
    if (dynamic_cast<const UTextButton*>(view)) {
        needed = measureTextWidth(scheme.getFont(1), shownText(title).c_str()) + pushButtonEdges;
        available = width;
        return true;
    }
    if (dynamic_cast<const UCheckBox*>(view) || dynamic_cast<const URadioButton*>(view)) {
        needed = measureTextWidth(scheme.getFont(1), shownText(title).c_str()) + markAndGap;
        available = width;
        return true;
    }
    if (const auto* display = dynamic_cast<const UTextDisplay*>(view)) {
        const URect field = display->getFieldRect();
        const bool left = display->getDisplayFlags() & UTextDisplay::titleLeft;
        // A title left of its field is aligned right, against the field.
        needed = measureTextWidth(scheme.getFont(UTextDisplay::titleFontIndex), title) + (left ? rightAlignedInset : 0);
        available = left ? field.left - 2 : width - field.right - UTextDisplay::titleGap;
        return true;
    }
    if (const auto* frame = dynamic_cast<const UFrame*>(view)) {
        if (frame->getStyle() != UFrame::groupStyle && frame->getStyle() != UFrame::etchedStyle) return false;
        needed = measureTextWidth(scheme.getFont(UFrame::titleFontIndex), title);
        available = width - 2 * groupTitleInset;
        return true;
    }
    return false;
}

namespace {

// The height a text needs in a control that centres its line (as the drawing device does): the
// whole line when a letter reaches below the baseline, else down to the baseline, whose distance
// from the line's centre is half of ascent less descent on each side.
int textHeight(const UFont& font, const char* text) {
    UFontMetrics metrics;
    measureFontMetrics(font, &metrics);
    const bool descends = std::strpbrk(text, "gjpqyQ,;_()[]{}|@$") != nullptr;
    return descends ? metrics.ascent + metrics.descent : metrics.ascent - metrics.descent;
}

}  // namespace

bool LayoutInspector::textHeightRoom(const UView* view, int& needed, int& available) {
    if (view->getTitle().isEmpty()) return false;
    const std::string title = shownText(view->getTitle().getChars());
    const UScheme& scheme = currentSchemeOrDefault();
    const int height = view->getFrame().getHeight();
    if (const auto* label = dynamic_cast<const ULabel*>(view)) {
        needed = textHeight(label->getFont(), title.c_str());
        available = height;
        return true;
    }
    if (dynamic_cast<const UTextButton*>(view) || dynamic_cast<const UCheckBox*>(view) ||
        dynamic_cast<const URadioButton*>(view)) {
        needed = textHeight(scheme.getFont(1), title.c_str());
        available = dynamic_cast<const UTextButton*>(view) ? height - 2 : height;
        return true;
    }
    if (dynamic_cast<const UTextDisplay*>(view)) {
        needed = textHeight(scheme.getFont(UTextDisplay::titleFontIndex), title.c_str());
        available = height;
        return true;
    }
    return false;
}

bool LayoutInspector::valueRoom(const UView* view, std::string& text, int& needed, int& available) {
    CmText shown;
    if (const auto* display = dynamic_cast<const UTextDisplay*>(view)) {
        if (view->isKindOf("UOptionMenu") && (display->getDisplayFlags() & UOptionMenu::noText)) return false;
        // While the user types, an edit scrolls its text under the caret; at rest it shows
        // its text from the start, as a display does.
        if (const auto* edit = dynamic_cast<const UTextEdit*>(view); edit && edit->isEditing()) return false;
        display->getText(shown);
        if (!display->getSecondText().isEmpty() && !shown.isEmpty()) {
            shown.append(" ");
            shown.appendCopy(display->getSecondText());
        }
        const bool framedLeft =
            display->getAlignment() == UTextDisplay::alignLeft && (display->getDisplayFlags() & UTextDisplay::framed);
        const int margin = framedLeft ? UTextDisplay::framedLeftMargin : UTextDisplay::textMargin;
        needed = measureTextWidth(display->getFont(), shown.getChars());
        available = display->getClientRect().getWidth() - 2 * margin;
        // A field that shortens its text around two dots shows that shortened form; the user
        // reads the whole only when the field's tooltip holds it.
        const std::string whole = shown.getChars();
        const int length = UUtf8Offsets(whole).count();
        if ((display->getDisplayFlags() & UTextDisplay::shortenText) && needed > available &&
            length > fitShortestText && length <= fitLongestText && view->getTooltip() == shown) {
            const std::string shortened = shortenedText(
                whole,
                [&](const std::string& candidate) {
                    return measureTextWidth(display->getFont(), candidate.c_str()) < available;
                },
                3);
            if (!shortened.empty()) needed = measureTextWidth(display->getFont(), shortened.c_str());
        }
    } else if (const auto* menu = dynamic_cast<const ZSPMenuControl*>(view)) {
        if (!menu->getValueObject()) return false;
        menu->getValueObject()->toString(shown);
        needed = measureTextWidth(menu->getFont(), shown.getChars());
        available = view->getFrame().getWidth();
    } else {
        return false;
    }
    text = shown.getChars();
    return !text.empty();
}

bool LayoutInspector::alikeChoices(const UView* view, std::string& first, std::string& second, std::string& shown) {
    const auto* field = dynamic_cast<const UOptionMenu*>(view);
    if (!field || !field->getMenu() || (field->getDisplayFlags() & UOptionMenu::noText)) return false;
    const bool framedLeft =
        field->getAlignment() == UTextDisplay::alignLeft && (field->getDisplayFlags() & UTextDisplay::framed);
    const int margin = framedLeft ? UTextDisplay::framedLeftMargin : UTextDisplay::textMargin;
    const int available = field->getClientRect().getWidth() - 2 * margin;
    std::map<std::string, std::string> seen;
    const UMenu* menu = field->getMenu();
    for (int index = 0; index < menu->getItemCount(); ++index) {
        const std::string whole = menu->getItemAt(index)->getText().getChars();
        if (whole.empty()) continue;
        // What the field shows of the choice: a field that shortens its text keeps the head and
        // the last two characters (as the field's own drawing does), and the text is cut where
        // the field ends.
        std::string cut = whole;
        const auto fits = [&](const std::string& text) {
            return measureTextWidth(field->getFont(), text.c_str()) <= available;
        };
        if ((field->getDisplayFlags() & UTextDisplay::shortenText) && !fits(whole) &&
            whole.size() > static_cast<std::size_t>(fitShortestText)) {
            const std::string shortened = shortenedText(
                whole,
                [&](const std::string& text) { return measureTextWidth(field->getFont(), text.c_str()) < available; },
                3);
            if (!shortened.empty()) cut = shortened;
        }
        while (!cut.empty() && !fits(cut)) cut.pop_back();
        const auto [at, added] = seen.emplace(cut, whole);
        if (!added && at->second != whole) {
            first = at->second;
            second = whole;
            shown = cut;
            return true;
        }
    }
    return false;
}

std::vector<LayoutFault> LayoutInspector::inspect(UWindow* window) const {
    std::vector<LayoutFault> faults = inspectViews(window);
    inspectContrast(window, window, faults);
    inspectCells(window, window, faults);
    return faults;
}

std::vector<LayoutFault> LayoutInspector::inspectViews(UView* view) const {
    std::vector<LayoutFault> faults;
    inspectSubviews(view, faults);
    return faults;
}

void LayoutInspector::inspectSubviews(const UView* view, std::vector<LayoutFault>& faults) const {
    const URect bound(view->getWidth(), view->getHeight());
    const bool composite = isComposite(view);
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) {
        if (!isShown(sub)) continue;
        const URect& frame = sub->getFrame();
        const URect shown = shownExtent(sub);
        if (!composite && !contains(bound, shown) && shown.getWidth() > 0 && shown.getHeight() > 0)
            faults.push_back(
                { LayoutFault::outside, pathOf(sub) + " at " + rectText(shown) + " outside " + rectText(bound) });
        int needed = 0;
        int available = 0;
        if (frame.getWidth() > 0 && titleRoom(sub, needed, available) && needed > available)
            faults.push_back({ LayoutFault::clippedText, pathOf(sub) + " needs " + std::to_string(needed) +
                                                             " px, has " + std::to_string(available) });
        if (frame.getWidth() > 0 && textHeightRoom(sub, needed, available) && needed > available)
            faults.push_back({ LayoutFault::clippedText, pathOf(sub) + " needs " + std::to_string(needed) +
                                                             " px high, has " + std::to_string(available) });
        std::string value;
        if (frame.getWidth() > 0 && valueRoom(sub, value, needed, available) && needed > available && !isScrolled(sub))
            faults.push_back({ LayoutFault::clippedValue, pathOf(sub) + " shows \"" + value + "\" in " +
                                                              std::to_string(needed) + " px, has " +
                                                              std::to_string(available) });
        // A number's unit may follow its box ("6 frames"); a text field is named before it.
        const auto* edit = dynamic_cast<const UTextEdit*>(sub);
        if (edit && !sub->isKindOf("UValueBox") && !edit->getTitle().isEmpty() &&
            !(edit->getDisplayFlags() & UTextDisplay::titleLeft))
            faults.push_back({ LayoutFault::titleAfterField, pathOf(sub) + " stands left of its title" });
        std::string first;
        std::string second;
        if (frame.getWidth() > 0 && alikeChoices(sub, first, second, value))
            faults.push_back({ LayoutFault::alikeChoices, pathOf(sub) + " shows \"" + first + "\" and \"" + second +
                                                              "\" alike as \"" + value + "\"" });
        inspectSubviews(sub, faults);
    }
    if (!composite) inspectOverlaps(view, faults);
}

void LayoutInspector::inspectOverlaps(const UView* view, std::vector<LayoutFault>& faults) const {
    std::vector<std::pair<const UView*, URect>> shown;
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) {
        const URect extent = shownExtent(sub);
        if (isShown(sub) && extent.getWidth() > 0 && extent.getHeight() > 0) shown.emplace_back(sub, extent);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const auto& [a, aShown] = shown[i];
            const auto& [b, bShown] = shown[j];
            if (!intersects(aShown, bShown)) continue;
            if (isBackground(a) && contains(aShown, bShown)) continue;
            if (isBackground(b) && contains(bShown, aShown)) continue;
            if (isPlanned(a, b) || isTextAndShadow(a, b)) continue;
            faults.push_back({ LayoutFault::overlap,
                               pathOf(a) + " " + rectText(aShown) + " and " + nameOf(b) + " " + rectText(bShown) });
        }
}

bool LayoutInspector::isPlanned(const UView* a, const UView* b) const {
    const std::string first = nameOf(a);
    const std::string second = nameOf(b);
    return std::any_of(planned.begin(), planned.end(), [&](const PlannedOverlap& overlap) {
        const bool pair = (first == overlap.first && second == overlap.second) ||
                          (first == overlap.second && second == overlap.first);
        if (!pair) return false;
        for (const UView* up = a->getSuperview(); up; up = up->getSuperview())
            if (up->isKindOf(overlap.within)) return true;
        return false;
    });
}

bool LayoutInspector::isScrolled(const UView* view) const {
    const std::string name = nameOf(view);
    return std::any_of(scrolled.begin(), scrolled.end(),
                       [&](const ScrolledValue& field) { return name == field.view; });
}

// Reads the drawn pixels: the ground of a text's area is its most common colour, and the text
// is readable when some pixel of it stands far enough from that ground (the cores of the
// glyphs; their smoothed edges lie between). A field's title beside it is read as well as its
// value.
void LayoutInspector::inspectContrast(UWindow* window, const UView* view, std::vector<LayoutFault>& faults) const {
    win::WindowSystem* system = win::WindowSystem::get();
    win::DrawTarget target;
    if (!system || !system->getDrawTarget(window->getHandle(), target)) return;
    const auto pixelAt = [&](int x, int y) -> std::uint32_t {
        const int px = target.origin.x + x;
        const int py = target.origin.y + y;
        if (px < 0 || py < 0 || px >= target.surface.width || py >= target.surface.height) return 0;
        return target.surface.pixelAt(px, py) & 0xFFFFFF;
    };
    // A view's area of one colour may show no text; a title always holds one.
    const auto read = [&](const UView* sub, const URect& seen, const std::string& what, bool holdsText) {
        const AreaColours colours = coloursIn(seen, window->getWidth(), window->getHeight(), pixelAt);
        if (colours.counts.empty() || (colours.counts.size() < 2 && !holdsText)) return;
        const double best = bestContrast(colours);
        if (best < leastTextContrast)
            faults.push_back({ LayoutFault::lowContrast, pathOf(sub) + what + contrastText(best, colours.ground) });
    };
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) {
        if (!isShown(sub)) continue;
        inspectContrast(window, sub, faults);
        if (sub->isDisabled() || !showsText(sub)) continue;
        read(sub, visibleTextArea(window, sub), "", false);
        // A title whose value is disabled is drawn in the disabled colour, as the field is.
        if (const auto* display = dynamic_cast<const UTextDisplay*>(sub);
            display && !display->getTitle().isEmpty() && display->getValueObject()->isEnabled())
            read(sub, visibleArea(window, sub, titleArea(display)), " (its title)", true);
    }
}

// A text is cut where it runs past the cell it is drawn in, unless the cell's edge is where
// the view's visible part ends and the view scrolls to show the rest.
void LayoutInspector::inspectCells(UWindow* window, UView* view, std::vector<LayoutFault>& faults) const {
    for (UView* sub = view->getFirstSubview(); sub; sub = view->getNextSubview(sub)) {
        if (!isShown(sub)) continue;
        if (!drawsCells(sub)) {
            inspectCells(window, sub, faults);
            continue;
        }
        URect visible;
        if (!sub->getVisibleClientRect(visible) || visible.isEmpty()) continue;
        // The whole content and its visible part, in window coordinates.
        UPoint origin;
        sub->getWindowOffset(origin);
        URect content(sub->getWidth(), sub->getHeight());
        content.offset(origin.x, origin.y);
        URect seen = visible;
        seen.offset(origin.x, origin.y);
        auto* recorder = new CellRecorder(window->getWidth(), window->getHeight());
        win::WindowSystem* system = win::WindowSystem::get();
        win::DrawTarget target;
        const bool pixels = system && system->getDrawTarget(window->getHandle(), target);
        if (pixels) recorder->copyFrom(target);
        UDrawDevice* kept = sub->getCachedDrawDevice();
        sub->setCachedDrawDevice(recorder);
        sub->drawSubviews(visible);
        sub->setCachedDrawDevice(kept);
        for (const CellRecorder::Text& text : recorder->texts) {
            const URect& box = text.box;
            const URect& clip = text.clip;
            if (clip.isEmpty() || !intersects(clip, seen)) continue;
            const bool cutRight = box.right > clip.right && (clip.right < seen.right || box.right > content.right);
            const bool cutLeft = box.left < clip.left && (clip.left > seen.left || box.left < content.left);
            if (cutRight || cutLeft)
                faults.push_back(
                    { LayoutFault::clippedCell, pathOf(sub) + " \"" + text.text + "\" needs " +
                                                    std::to_string(box.getWidth() + std::max(0, box.left - clip.left)) +
                                                    " px, has " + std::to_string(clip.getWidth()) });
            if (!pixels) continue;
            URect area = box;
            area.intersect(clip);
            area.intersect(seen);
            const AreaColours colours = coloursIn(area, recorder->width(), recorder->height(),
                                                  [&](int x, int y) { return recorder->colourAt(x, y); });
            if (colours.counts.empty()) continue;
            const double best = bestContrast(colours);
            if (best < leastTextContrast)
                faults.push_back({ LayoutFault::lowContrast,
                                   pathOf(sub) + " \"" + text.text + "\"" + contrastText(best, colours.ground) });
        }
        recorder->release();
    }
}

std::string describe(const std::vector<LayoutFault>& faults) {
    std::string lines;
    for (const LayoutFault& fault : faults)
        lines += std::string(LayoutInspector::kindName(fault.kind)) + ": " + fault.what + "\n";
    return lines;
}

}  // namespace peer
