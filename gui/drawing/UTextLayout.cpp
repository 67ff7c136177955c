#include "gui/drawing/UTextLayout.h"

#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UUtf8Offsets.h"
#include "gui/resources/UBitmap.h"

#include <algorithm>
#include <cctype>

namespace {

// Measuring lays out this far right, where nothing reaches the bitmap.
constexpr int measureLeft { 30000 };
constexpr int measureBitmapSize { 100 };

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) && c != '\r' && c != '\n';
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

UTextLayout::UTextLayout(UDrawDevice* device, const char* text, const URect& rect, std::uint32_t alignment,
                         const UFont& font, int lineGap)
    : device(device), text(text ? text : ""), rect(rect), alignment(alignment), font(font), lineGap(lineGap) {
}

int UTextLayout::run() {
    URect savedClip;
    device->getClipRect(&savedClip);
    device->setClipRect(rect);
    device->setFont(font);
    if (lineGap == 0) lineGap = font.getSize() / autoGapDivisor;
    lineStep = font.getSize() + lineGap;
    lineWidth = rect.getWidth();
    lineHeight = rect.getHeight();
    y = -lineGap;
    remaining = lineWidth;
    while (position < text.size() && more) place(readToken());
    flush();
    device->setClipRect(savedClip);
    return y + lineGap;
}

UTextLayout::Token UTextLayout::readToken() {
    Token token;
    const std::size_t start = position;
    if (isLineBreak(text[position])) {
        token.kind = Kind::lineBreak;
        ++position;
    } else {
        const bool space = isSpace(text[position]);
        token.kind = space ? Kind::space : Kind::word;
        while (position < text.size() && !isLineBreak(text[position]) && isSpace(text[position]) == space) ++position;
    }
    token.chars = text.substr(start, position - start);
    measure(token);
    return token;
}

void UTextLayout::measure(Token& token) const {
    URect bounds;
    device->getTextBounds(token.chars.c_str(), &bounds);
    token.width = bounds.getWidth();
    token.offset = UPoint(bounds.left, bounds.bottom);
}

void UTextLayout::place(Token token) {
    while (token.kind != Kind::lineBreak && token.width > lineWidth && !token.chars.empty()) {
        // A word wider than a line starts on a line of its own, not below an empty one.
        if (!line.empty()) flush();
        Token head = splitHead(token);
        if (head.chars.empty()) continue;
        remaining -= head.width;
        line.push_back(std::move(head));
    }
    if (!token.chars.empty()) add(std::move(token));
}

void UTextLayout::add(Token token) {
    if (token.kind == Kind::lineBreak) {
        flush();
        return;
    }
    if (token.width > remaining) {
        flush();
        if (token.kind == Kind::space) return;
    }
    remaining -= token.width;
    line.push_back(std::move(token));
}

int UTextLayout::headWidth(const Token& token, int characters) const {
    const UUtf8Offsets chars(token.chars);
    const int n = std::clamp(characters, 0, chars.count());
    return device->getTextWidth(token.chars.substr(0, static_cast<std::size_t>(chars.at(n))).c_str());
}

UTextLayout::Token UTextLayout::splitHead(Token& token) {
    const UUtf8Offsets chars(token.chars);
    const int length = chars.count();
    int c = 0;
    for (int s = length;;) {
        const int width = headWidth(token, c);
        if (width < remaining) c += s;
        if (width > remaining) c -= s;
        if (s < 3) {
            c += 2;
            break;
        }
        s /= 2;
    }
    c = std::clamp(c, 0, length);
    while (c > 0 && headWidth(token, c) > remaining) --c;
    // A character wider than a whole line goes on a line of its own, so the layout always ends.
    if (c == 0 && line.empty() && length > 0) c = 1;
    Token head;
    if (c == 0) return head;
    head.kind = token.kind;
    head.chars = token.chars.substr(0, static_cast<std::size_t>(chars.at(c)));
    token.chars.erase(0, static_cast<std::size_t>(chars.at(c)));
    measure(head);
    measure(token);
    return head;
}

void UTextLayout::flush() {
    while (!line.empty() && line.back().kind == Kind::space) line.pop_back();
    int x = 0;
    for (const Token& token : line) x += token.width;
    const int shift = (alignment & alignRight) ? lineWidth - x : (alignment & alignLeft) ? 0 : (lineWidth - x) / 2;
    x = 0;
    for (const Token& token : line) {
        if (token.kind != Kind::space) {
            device->drawText(token.chars.c_str(),
                             UPoint(rect.left + x + shift + token.offset.x, rect.top + y + token.offset.y));
        }
        x += token.width;
    }
    line.clear();
    y += lineStep;
    remaining = lineWidth;
    if (lineHeight < y) more = false;
}

int layoutText(UDrawDevice* device, const char* text, const URect& rect, std::uint32_t alignment, const UFont& font,
               int lineGap) {
    if (!device) return 0;
    return UTextLayout(device, text, rect, alignment, font, lineGap).run();
}

namespace {

// A small off-screen device of its own; the layout draws beside its bitmap.
class MeasureDevice {
public:
    MeasureDevice() : bitmap(new UBitmap(UPoint(measureBitmapSize, measureBitmapSize))), device(bitmap) { }
    ~MeasureDevice() { bitmap->release(); }
    UOffscreen& get() { return device; }

private:
    UBitmap* bitmap { nullptr };
    UOffscreen device;
};

}  // namespace

int measureTextHeight(const char* text, int width, const UFont& font, int lineGap) {
    MeasureDevice measuring;
    const URect rect(measureLeft, 0, measureLeft + width, measureLeft);
    return layoutText(&measuring.get(), text, rect, UTextLayout::alignLeft, font, lineGap);
}

void measureText(const char* text, const UFont& font, int lineGap, UPoint* size) {
    MeasureDevice measuring;
    UOffscreen& device = measuring.get();
    device.setFont(font);
    const std::string whole(text ? text : "");
    int widest = 0;
    for (std::size_t start = 0; start <= whole.size();) {
        std::size_t end = whole.find('\n', start);
        if (end == std::string::npos) end = whole.size();
        widest = std::max(widest, device.getTextWidth(whole.substr(start, end - start).c_str()));
        start = end + 1;
    }
    const URect rect(measureLeft, 0, measureLeft + widest, measureLeft);
    size->x = widest;
    size->y = layoutText(&device, whole.c_str(), rect, UTextLayout::alignLeft, font, lineGap);
}
