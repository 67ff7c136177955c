#include "gui/drawing/UScheme.h"

#include "collect/FClass.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/UScrollBar.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"

TARVEX_DEFINE_CLASS(UScheme, FShared, 0)

namespace {

UScheme* currentScheme { nullptr };

// Shared by every scheme.
std::int32_t metrics[UScheme::metricCount] { 8, 22, 80, 20, 80, 2, 18, 16, 20, 20, 2, 2, 20, 50, 2, 0 };

// Metric 6 is also the width of a scroll-bar arrow.
enum Metric : int { titleMargin = 0, notchSize = 6 };

using namespace win;

constexpr int systemColorOf[UScheme::penCount] {
    COLOR_BTNFACE,     COLOR_3DLIGHT,       COLOR_BTNSHADOW,     COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW,
    COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT,  COLOR_BTNSHADOW,     COLOR_WINDOW,       COLOR_WINDOWTEXT,
    COLOR_BTNSHADOW,   COLOR_BTNHIGHLIGHT,  COLOR_BTNFACE,       COLOR_BTNFACE,      COLOR_BTNFACE,
    COLOR_WINDOWTEXT,  COLOR_GRAYTEXT,      COLOR_WINDOW,        COLOR_WINDOW,       COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHT,   COLOR_WINDOWTEXT,    COLOR_HIGHLIGHTTEXT, COLOR_WINDOW,       COLOR_WINDOWTEXT,
    COLOR_HIGHLIGHT,   COLOR_HIGHLIGHTTEXT, COLOR_INFOBK,        COLOR_INFOTEXT,     COLOR_MENU,
};

struct SchemeFont {
    const char* face;
    int size;
    std::int16_t style;
    std::int16_t pitchAndFamily;
};

constexpr std::int16_t bold { UFont::styleBold };
constexpr int levelBarFont { 4 };

constexpr SchemeFont schemeFonts[UScheme::fontCount] {
    { "Arial", 12, 0, 0x22 },     { "Arial", 12, 0, 0x22 },          { "Arial", 11, 0, 0x22 },
    { "Arial", 9, 0, 0x22 },      { "Arial", 12, bold, 0x22 },       { "Arial", 11, 0, 0x22 },
    { "Arial", 16, bold, 0x22 },  { "Courier New", 12, bold, 0x31 }, { "Courier New", 10, bold, 0x31 },
    { "Arial", 12, 0, 0x22 },     { "Arial", 12, 0, 0x22 },          { "Velmorant", 11, bold, 0x22 },
    { "Velmorant", 11, 0, 0x22 },
};

// The outermost pixels of a rectangle, moved inward together.
struct Edges {
    int x0, y0, x1, y1;
    explicit Edges(const URect& rect) : x0(rect.left), y0(rect.top), x1(rect.right - 1), y1(rect.bottom - 1) { }
    void inset() {
        ++x0;
        ++y0;
        --x1;
        --y1;
    }
};

// moveTo and lineTo calls written as one chain.
class Path {
public:
    explicit Path(UDrawDevice* device) : device(device) { }
    Path& pen(const UPen& pen) {
        device->setPen(pen);
        return *this;
    }
    Path& from(int x, int y) {
        device->moveTo({ x, y });
        return *this;
    }
    Path& to(int x, int y) {
        device->lineTo({ x, y });
        return *this;
    }

private:
    UDrawDevice* device;
};

void fill(UDrawDevice* device, const UBrush& brush, const URect& rect) {
    device->setBrush(brush);
    device->fillRect(rect);
}

}  // namespace

UScheme::UScheme(const UScheme& other) = default;

UScheme* UScheme::getCurrent() {
    return currentScheme;
}

void UScheme::setCurrent(UScheme* scheme) {
    currentScheme = scheme;
}

UControl* UScheme::createControl(int kind, const URect& rect, int number, UValue* value, const char* text) const {
    switch (kind) {
    case controlPushButton: return new UTextButton(rect, static_cast<std::uint32_t>(number), value, text);
    case controlHelpButton: return new UHelpButton(rect, 0, text, nullptr);
    case controlCheckBox: return new UCheckBox(rect, value, text);
    case controlRadioButton: return new URadioButton(rect, value, text);
    case controlScrollBar: return new UScrollBar(rect, number, value);
    default: return nullptr;
    }
}

std::int32_t UScheme::getMetric(int index) const {
    return metrics[index];
}

void UScheme::setMetric(int index, std::int32_t value) {
    metrics[index] = value;
}

void UScheme::setColor(int index, const UColor& color) {
    pens[index].setColor(color);
    brushes[index].setColor(color);
}

// System colours come with red in the low byte, as colour table entries do.
void UScheme::setWindowBackground(UWindow* window, int brushIndex) const {
    window->setBackgroundBrush(brushes[brushIndex]);
}

void UScheme::loadSystemColors() {
    for (int i = 0; i < penCount; ++i) {
        UColor color;
        color.setFromTable(SystemMetrics::getColor(systemColorOf[i]));
        setColor(i, color);
    }
}

void UScheme::loadSystemMetrics() {
    for (int i = 0; i < fontCount; ++i) {
        const SchemeFont& entry = schemeFonts[i];
        fonts[i].setFace(entry.pitchAndFamily, entry.face);
        fonts[i].setSize(entry.size);
        fonts[i].setStyle(i == levelBarFont && UFont::isJapanese() ? 0 : entry.style);
    }
    metrics[notchSize] = SystemMetrics::get(SM_CXHSCROLL, {});
}

bool UScheme::drawElement(UDrawDevice* device, const URect& rect, int kind, const char* argument) {
    switch (kind) {
    case elementField: drawField(device, rect, false); break;
    case elementGroupFrame: drawGroupFrame(device, rect, argument); break;
    case elementEtchedFrame: drawEtchedFrame(device, rect, argument); break;
    case elementRaisedBox: drawRaisedBox(device, rect); break;
    case elementSunkenBox: drawSunkenBox(device, rect); break;
    case elementWhiteField: drawWhiteField(device, rect); break;
    case elementFaceField: drawFaceField(device, rect); break;
    case elementPressedBox: drawPressedBox(device, rect); break;
    case elementFlatBox: drawFlatBox(device, rect); break;
    case elementUntitledGroupFrame: drawUntitledGroupFrame(device, rect); break;
    case elementTopTabSelected: drawTopTab(device, rect, true); break;
    case elementTopTab: drawTopTab(device, rect, false); break;
    case elementBottomTabSelected: drawBottomTab(device, rect, true); break;
    case elementBottomTab: drawBottomTab(device, rect, false); break;
    default: break;
    }
    return true;
}

void UScheme::drawField(UDrawDevice* device, const URect& rect, bool notch) {
    Edges e(rect);
    Path path(device);
    const int n = metrics[notchSize];
    auto bottomRight = [&](const UPen& pen) {
        path.pen(pen).from(e.x0, e.y1);
        if (notch) {
            path.to(e.x1 - n, e.y1).to(e.x1 - n, e.y1 - n).to(e.x1, e.y1 - n).to(e.x1, e.y0);
        } else {
            path.to(e.x1, e.y1).to(e.x1, e.y0);
        }
    };
    path.pen(pens[7]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1, e.y0);
    bottomRight(pens[6]);
    e.inset();
    path.pen(pens[5]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1, e.y0);
    bottomRight(pens[7]);
}

void UScheme::drawWhiteField(UDrawDevice* device, const URect& rect) {
    fill(device, brushes[8], rect);
    drawField(device, rect, false);
}

void UScheme::drawFaceField(UDrawDevice* device, const URect& rect) {
    fill(device, brushes[13], rect);
    drawField(device, rect, false);
}

void UScheme::drawRaisedBox(UDrawDevice* device, const URect& rect) {
    fill(device, brushes[0], URect(rect.left, rect.top, rect.right - 1, rect.bottom - 1));
    Edges e(rect);
    Path path(device);
    path.pen(pens[3]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1 - 1, e.y0);
    path.pen(pens[4]).from(e.x0, e.y1).to(e.x1, e.y1).to(e.x1, e.y0);
    e.inset();
    path.pen(pens[1]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1 - 1, e.y0).to(e.x1, e.y0);
    path.pen(pens[2]).from(e.x0, e.y1).to(e.x1, e.y1).to(e.x1, e.y0);
}

void UScheme::drawSunkenBox(UDrawDevice* device, const URect& rect) {
    Edges e(rect);
    Path path(device);
    path.pen(pens[2]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1, e.y0);
    path.pen(pens[3]).from(e.x0, e.y1).to(e.x1, e.y1).to(e.x1, e.y0);
    e.inset();
    path.pen(pens[4]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1, e.y0);
    path.pen(pens[1]).from(e.x0, e.y1).to(e.x1, e.y1).to(e.x1, e.y0);
}

void UScheme::drawPressedBox(UDrawDevice* device, const URect& rect) {
    fill(device, brushes[0], URect(rect.left, rect.top, rect.right - 1, rect.bottom - 1));
    Edges e(rect);
    Path path(device);
    path.pen(pens[1]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1, e.y0);
    path.pen(pens[4]).from(e.x0, e.y1).to(e.x1, e.y1).to(e.x1, e.y0 - 1);
    e.inset();
    path.pen(pens[3]).from(e.x0, e.y1 - 1).to(e.x0, e.y0).to(e.x1, e.y0);
    path.pen(pens[2]).from(e.x0, e.y1).to(e.x1, e.y1).to(e.x1, e.y0 - 1);
}

void UScheme::drawFlatBox(UDrawDevice* device, const URect& rect) {
    fill(device, brushes[0], rect);
    device->setPen(pens[4]);
    device->frameRect(rect);
}

// The title sits on the frame's top edge, left-aligned after the title
// margin, and the frame line runs through its middle.
void UScheme::drawTitledFrame(UDrawDevice* device, const URect& rect, const char* title, bool group) {
    const int margin = metrics[titleMargin];
    URect frame = rect;
    URect titleBox;
    if (title) {
        device->setFont(fonts[1]);
        device->getTextBounds(title, &titleBox);
        titleBox.right += margin;
        if (group) titleBox.bottom += 4;
        titleBox.offset(rect.left + margin, rect.top);
        frame.top += titleBox.getHeight() / 2;
    }
    if (group) {
        Edges e(frame);
        Path path(device);
        path.pen(pens[6]).from(e.x0, e.y1).to(e.x0, e.y0).to(e.x1 - 1, e.y0);
        path.pen(pens[7]).from(e.x0 + 1, e.y1).to(e.x1, e.y1).to(e.x1, e.y0 + 1);
    } else {
        device->setPen(pens[6]);
        device->frameRect(URect(frame.left + 1, frame.top + 1, frame.right, frame.bottom));
        device->setPen(pens[7]);
        device->frameRect(URect(frame.left, frame.top, frame.right - 1, frame.bottom - 1));
    }
    if (title) {
        fill(device, brushes[13], titleBox);
        device->drawTextInRect(title, titleBox, 0, margin / 2);
    }
}

void UScheme::drawGroupFrame(UDrawDevice* device, const URect& rect, const char* title) {
    drawTitledFrame(device, rect, title, true);
}

void UScheme::drawEtchedFrame(UDrawDevice* device, const URect& rect, const char* title) {
    drawTitledFrame(device, rect, title, false);
}

void UScheme::drawUntitledGroupFrame(UDrawDevice* device, const URect& rect) {
    drawTitledFrame(device, rect, nullptr, true);
}

void UScheme::drawTopTab(UDrawDevice* device, const URect& rect, bool selected) {
    fill(device, brushes[13], rect);
    const Edges e(rect);
    Path path(device);
    path.pen(pens[3]).from(e.x0, e.y1 - 1).to(e.x0, e.y0 + 2).to(e.x0 + 2, e.y0).to(e.x1 - 2, e.y0);
    path.pen(pens[2]).from(e.x1 - 2, e.y0 + 1).to(e.x1 - 1, e.y0 + 2).to(e.x1 - 1, e.y1 - 1);
    path.pen(pens[4]).from(e.x1, e.y0 + 3).to(e.x1, e.y1 - 1);
    if (selected) return;
    path.pen(pens[3]).from(e.x0, e.y1 - 1).to(e.x1 + 1, e.y1 - 1);
    path.pen(pens[1]).from(e.x0, e.y1).to(e.x1 + 1, e.y1);
}

void UScheme::drawBottomTab(UDrawDevice* device, const URect& rect, bool selected) {
    fill(device, brushes[13], rect);
    const Edges e(rect);
    Path path(device);
    path.pen(pens[3]).from(e.x0, e.y1 - 2).to(e.x0, e.y0 + 1);
    path.pen(pens[4]).from(e.x0 + 2, e.y1).to(e.x1 - 2, e.y1).to(e.x1, e.y1 - 2).to(e.x1, e.y0);
    path.pen(pens[2]).from(e.x0 + 1, e.y1 - 2).to(e.x0 + 1, e.y1 - 1).to(e.x1 - 2, e.y1 - 1).to(e.x1 - 1, e.y1 - 2);
    path.from(e.x1 - 2, e.y1 - 2).to(e.x1 - 1, e.y1 - 2).to(e.x1 - 1, e.y0 + 1);
    if (selected) return;
    path.pen(pens[2]).from(e.x0 - 1, e.y0).to(e.x1 + 1, e.y0);
    path.pen(pens[4]).from(e.x0, e.y0 + 1).to(e.x1, e.y0 + 1);
}

void UScheme::drawSeparator(UDrawDevice* device, const URect& rect) {
    Path path(device);
    if (rect.getWidth() < rect.getHeight()) {
        path.pen(pens[6]).from(rect.left, rect.top).to(rect.left, rect.bottom);
        path.pen(pens[7]).from(rect.left + 1, rect.top).to(rect.left + 1, rect.bottom);
    } else {
        path.pen(pens[6]).from(rect.left, rect.top).to(rect.right, rect.top);
        path.pen(pens[7]).from(rect.left, rect.top + 1).to(rect.right, rect.top + 1);
    }
}

void UScheme::drawOpenFrame(UDrawDevice* device, const URect& rect, bool flag) {
    Path path(device);
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (flag) {
        path.pen(pens[11]).from(l, t).to(l, b - 1);
        path.pen(pens[10]).from(r - 1, b - 2).to(r - 1, t + 1);
    } else {
        path.pen(pens[11]).from(l, b - 2).to(l, t).to(r, t);
        path.pen(pens[10]).from(l, b - 1).to(r - 1, b - 1).to(r - 1, t + 1);
    }
}

void UScheme::drawLevelBarWith(UDrawDevice* device, const URect& rect, float fraction, const char* text,
                               const UBrush& brush, const UFont& font) {
    if (fraction < 0) {
        fill(device, brushes[12], rect);
        return;
    }
    // The split is a fraction of the right edge, not of the width.
    const int split = static_cast<int>(fraction * static_cast<float>(rect.right));
    fill(device, brushes[8], URect(split, rect.top, rect.right, rect.bottom));
    fill(device, brush, URect(rect.left, rect.top, split, rect.bottom));
    if (text) {
        device->setFont(font);
        device->drawTextInRect(text, rect, 0, 0);
    }
}

void UScheme::drawLevelBar(UDrawDevice* device, const URect& rect, float fraction, const char* text) {
    UFont font(fonts[levelBarFont]);
    font.setColor(getColor(9));
    font.setTextMode(0);
    device->setFont(font);
    drawLevelBarWith(device, rect, fraction, text, UBrush(UColor::Named::blue), font);
}

void UScheme::drawBevel(UDrawDevice* device, const URect& rect, bool raised) {
    const Edges e(rect);
    Path path(device);
    path.pen(raised ? pens[6] : pens[7]).from(e.x0, e.y1).to(e.x0, e.y0).to(e.x1 - 1, e.y0);
    path.pen(raised ? pens[7] : pens[6]).from(e.x0 + 1, e.y1).to(e.x1, e.y1).to(e.x1, e.y0);
}
