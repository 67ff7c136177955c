#include "platform/win/EditControl.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/win/Commands.h"
#include "platform/win/ControlClass.h"
#include "platform/win/ControlPaint.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace win {

namespace {

struct EditState {
    std::string text;
    // Byte offsets, always at the start of a character; the selection runs between them.
    int caret { 0 };
    int anchor { 0 };
    // How far the text is scrolled to the left, in pixels.
    int scroll { 0 };
    int limit { EditControl::defaultLimit };
    int leftMargin { EditControl::defaultMargin };
    int rightMargin { EditControl::defaultMargin };
    DrawFont* font { nullptr };
    bool focused { false };
    bool selecting { false };
};

constexpr char passwordCharacter = '*';

EditState* editStateOf(WindowHandle window) {
    return controlStateOf<EditState>(window);
}

DrawFont* fontOf(const EditState& state) {
    return state.font ? state.font : DrawFont::systemFont();
}

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int nextBoundary(const std::string& text, int offset) {
    const int size = static_cast<int>(text.size());
    if (offset >= size) return size;
    ++offset;
    while (offset < size && isContinuation(text[offset])) ++offset;
    return offset;
}

int previousBoundary(const std::string& text, int offset) {
    if (offset <= 0) return 0;
    --offset;
    while (offset > 0 && isContinuation(text[offset])) --offset;
    return offset;
}

// The nearest character start at or before offset, within the text.
int snapToBoundary(const std::string& text, int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    while (offset > 0 && offset < static_cast<int>(text.size()) && isContinuation(text[offset])) --offset;
    return offset;
}

bool isWordByte(char byte) {
    return std::isalnum(static_cast<unsigned char>(byte)) || byte == '_' || byte < 0;
}

// Word steps as Ctrl and an arrow make them: to the start of the next or previous word.
int nextWord(const std::string& text, int offset) {
    const int size = static_cast<int>(text.size());
    while (offset < size && isWordByte(text[offset])) ++offset;
    while (offset < size && !isWordByte(text[offset])) ++offset;
    return offset;
}

int previousWord(const std::string& text, int offset) {
    while (offset > 0 && !isWordByte(text[offset - 1])) --offset;
    while (offset > 0 && isWordByte(text[offset - 1])) --offset;
    return snapToBoundary(text, offset);
}

std::string encodeUtf8(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// ---- Geometry ----------------------------------------------------------------------------

// What the field shows: the text, or one mark per character of a password.
std::string shownText(WindowHandle window, const EditState& state) {
    if (!(styleOfWindow(window) & ES_PASSWORD)) return state.text;
    int characters = 0;
    for (int i = 0; i < static_cast<int>(state.text.size()); i = nextBoundary(state.text, i)) ++characters;
    return std::string(static_cast<std::size_t>(characters), passwordCharacter);
}

// Where a byte offset of the text falls in the shown text.
int shownOffset(WindowHandle window, const EditState& state, int offset) {
    if (!(styleOfWindow(window) & ES_PASSWORD)) return offset;
    int characters = 0;
    for (int i = 0; i < offset; i = nextBoundary(state.text, i)) ++characters;
    return characters;
}

int textWidth(WindowHandle window, const EditState& state, int offset) {
    const std::string shown = shownText(window, state);
    return fontOf(state)->getTextWidth(shown.c_str(), shownOffset(window, state, offset));
}

Rect clientOf(WindowHandle window) {
    Rect client;
    systemOf().getClientRect(window, client);
    return client;
}

int availableWidth(WindowHandle window, const EditState& state) {
    return std::max(0, clientOf(window).width() - state.leftMargin - state.rightMargin);
}

// The x of the text's start in client coordinates.
int textOrigin(WindowHandle window, const EditState& state) {
    const int whole = textWidth(window, state, static_cast<int>(state.text.size()));
    const int room = availableWidth(window, state);
    int origin = state.leftMargin - state.scroll;
    if (whole < room) {
        const std::uint32_t style = styleOfWindow(window);
        if (style & ES_RIGHT) {
            origin += room - whole;
        } else if (style & ES_CENTER) {
            origin += (room - whole) / 2;
        }
    }
    return origin;
}

int caretX(WindowHandle window, const EditState& state) {
    return textOrigin(window, state) + textWidth(window, state, state.caret);
}

// Scrolls so that the caret is inside the field and no more of the field
// than needed stays empty at the right.
void keepCaretVisible(WindowHandle window, EditState& state) {
    const int room = availableWidth(window, state);
    const int whole = textWidth(window, state, static_cast<int>(state.text.size()));
    const int at = textWidth(window, state, state.caret);
    if (at - state.scroll > room) state.scroll = at - room;
    if (at < state.scroll) state.scroll = at;
    state.scroll = std::clamp(state.scroll, 0, std::max(0, whole - room));
}

// The character boundary nearest to a client x.
int offsetAtX(WindowHandle window, const EditState& state, int x) {
    const int origin = textOrigin(window, state);
    int best = 0;
    int bestDistance = std::abs(x - origin);
    const int size = static_cast<int>(state.text.size());
    for (int offset = nextBoundary(state.text, 0); offset <= size && offset > best;) {
        const int distance = std::abs(x - origin - textWidth(window, state, offset));
        if (distance > bestDistance) break;
        best = offset;
        bestDistance = distance;
        if (offset == size) break;
        offset = nextBoundary(state.text, offset);
    }
    return best;
}

int selectionStart(const EditState& state) {
    return std::min(state.caret, state.anchor);
}
int selectionEnd(const EditState& state) {
    return std::max(state.caret, state.anchor);
}

// ---- Changes -----------------------------------------------------------------------------

void redraw(WindowHandle window) {
    systemOf().invalidateRect(window, nullptr, false);
}

void notifyParent(WindowHandle window, std::uint32_t notification) {
    WindowSystem& system = systemOf();
    const WindowHandle parent = system.getParent(window);
    if (!parent) return;
    const int id = static_cast<int>(system.getWindowLongPtr(window, GWL_ID));
    system.sendMessage(parent, WM_COMMAND, makeWParam(id, static_cast<int>(notification)),
                       static_cast<LParam>(window.toParam()));
}

void moveCaret(WindowHandle window, EditState& state, int offset, bool extend) {
    state.caret = snapToBoundary(state.text, offset);
    if (!extend) state.anchor = state.caret;
    keepCaretVisible(window, state);
    redraw(window);
}

// Puts text in place of the selection, as much as the limit and the field allow.
void replaceSelection(WindowHandle window, EditState& state, std::string inserted) {
    const std::size_t newline = inserted.find_first_of("\r\n");
    if (newline != std::string::npos) inserted.resize(newline);
    const int start = selectionStart(state);
    const int end = selectionEnd(state);
    const int room = state.limit - (static_cast<int>(state.text.size()) - (end - start));
    bool full = false;
    if (static_cast<int>(inserted.size()) > room) {
        inserted.resize(static_cast<std::size_t>(snapToBoundary(inserted, std::max(room, 0))));
        full = true;
    }
    EditState changed = state;
    changed.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), inserted);
    changed.caret = changed.anchor = start + static_cast<int>(inserted.size());
    if (!(styleOfWindow(window) & ES_AUTOHSCROLL) &&
        textWidth(window, changed, static_cast<int>(changed.text.size())) > availableWidth(window, changed)) {
        notifyParent(window, EN_MAXTEXT);
        return;
    }
    const bool differs = changed.text != state.text;
    state = std::move(changed);
    keepCaretVisible(window, state);
    redraw(window);
    if (full) notifyParent(window, EN_MAXTEXT);
    if (differs) notifyParent(window, EN_CHANGE);
}

void deleteAround(WindowHandle window, EditState& state, bool forward) {
    if (styleOfWindow(window) & ES_READONLY) return;
    if (state.caret == state.anchor) {
        state.anchor = forward ? nextBoundary(state.text, state.caret) : previousBoundary(state.text, state.caret);
    }
    replaceSelection(window, state, std::string());
}

void copySelection(WindowHandle window, const EditState& state) {
    if (state.caret == state.anchor || (styleOfWindow(window) & ES_PASSWORD)) return;
    WindowSystem& system = systemOf();
    if (!system.openClipboard(window)) return;
    system.emptyClipboard();
    system.setClipboardText(state.text.substr(static_cast<std::size_t>(selectionStart(state)),
                                              static_cast<std::size_t>(selectionEnd(state) - selectionStart(state))));
    system.closeClipboard();
}

void paste(WindowHandle window, EditState& state) {
    if (styleOfWindow(window) & ES_READONLY) return;
    WindowSystem& system = systemOf();
    std::string text;
    if (!system.openClipboard(window)) return;
    const bool got = system.getClipboardText(text);
    system.closeClipboard();
    if (got) replaceSelection(window, state, text);
}

void cut(WindowHandle window, EditState& state) {
    if (styleOfWindow(window) & (ES_READONLY | ES_PASSWORD)) return;
    copySelection(window, state);
    replaceSelection(window, state, std::string());
}

bool isKeyHeld(int virtualKey) {
    return systemOf().getAsyncKeyState(virtualKey) & 0x8000;
}

void keyDown(WindowHandle window, EditState& state, int key) {
    const bool shift = isKeyHeld(VK_SHIFT);
    const bool control = isKeyHeld(VK_CONTROL);
    const bool selection = state.caret != state.anchor;
    switch (key) {
    case VK_LEFT:
        if (selection && !shift && !control) {
            moveCaret(window, state, selectionStart(state), false);
        } else {
            moveCaret(window, state,
                      control ? previousWord(state.text, state.caret) : previousBoundary(state.text, state.caret),
                      shift);
        }
        return;
    case VK_RIGHT:
        if (selection && !shift && !control) {
            moveCaret(window, state, selectionEnd(state), false);
        } else {
            moveCaret(window, state,
                      control ? nextWord(state.text, state.caret) : nextBoundary(state.text, state.caret), shift);
        }
        return;
    case VK_HOME: moveCaret(window, state, 0, shift); return;
    case VK_END: moveCaret(window, state, static_cast<int>(state.text.size()), shift); return;
    case VK_DELETE:
        if (shift) {
            cut(window, state);
        } else {
            deleteAround(window, state, true);
        }
        return;
    case VK_INSERT:
        if (control) copySelection(window, state);
        if (shift) paste(window, state);
        return;
    default: break;
    }
    if (!control) return;
    switch (key) {
    case 'A':
        state.anchor = 0;
        moveCaret(window, state, static_cast<int>(state.text.size()), true);
        return;
    case 'C': copySelection(window, state); return;
    case 'X': cut(window, state); return;
    case 'V': paste(window, state); return;
    default: return;
    }
}

void typed(WindowHandle window, EditState& state, char32_t character) {
    if (character == '\b') {
        deleteAround(window, state, false);
        return;
    }
    if (character < 0x20 || character == 0x7F || (styleOfWindow(window) & ES_READONLY)) return;
    if (isKeyHeld(VK_CONTROL) && !isKeyHeld(VK_MENU)) return;
    replaceSelection(window, state, encodeUtf8(character));
}

// ---- Drawing -----------------------------------------------------------------------------

void drawRun(DrawContext& context, int& x, int y, const std::string& shown, int from, int to, DrawFont* font) {
    if (to <= from) return;
    context.textOut(x, y, shown.c_str() + from, to - from);
    x += font->getTextWidth(shown.c_str() + from, to - from);
}

void paint(WindowHandle window, const EditState& state) {
    WindowSystem& system = systemOf();
    ControlPaint paint(system, window);
    DrawContext* context = paint.getContext();
    if (context == nullptr) return;
    const Rect& client = paint.getClient();
    const bool enabled = system.isWindowEnabled(window);
    context->setTextColor(systemDrawColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    context->setBkColor(systemDrawColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const WindowHandle parent = system.getParent(window);
    auto* brush = parent ? reinterpret_cast<DrawBrush*>(system.sendMessage(
                               parent, WM_CTLCOLOREDIT, reinterpret_cast<WParam>(context), window.toParam()))
                         : nullptr;
    DrawBrush background(context->getBkColor());
    context->fillRect(client, brush ? brush : &background);
    DrawFont* font = fontOf(state);
    DrawFont* oldFont = context->selectFont(font);
    context->setBkMode(DrawBkMode::transparent);
    context->setTextAlign(DrawTextAlign::top);
    context->selectClipRect(
        Rect { client.left + state.leftMargin, client.top, client.right - state.rightMargin, client.bottom });
    const std::string shown = shownText(window, state);
    const int height = font->getMetrics().height;
    const int y = (client.height() - height) / 2;
    int x = textOrigin(window, state);
    const int from = shownOffset(window, state, selectionStart(state));
    const int to = shownOffset(window, state, selectionEnd(state));
    const bool showSelection = state.focused && from < to;
    drawRun(*context, x, y, shown, 0, showSelection ? from : static_cast<int>(shown.size()), font);
    if (showSelection) {
        const int selectedWidth = font->getTextWidth(shown.c_str() + from, to - from);
        fillWithSystemColor(*context, Rect { x, y, x + selectedWidth, y + height }, COLOR_HIGHLIGHT);
        const DrawColor normal = context->getTextColor();
        context->setTextColor(systemDrawColor(COLOR_HIGHLIGHTTEXT));
        drawRun(*context, x, y, shown, from, to, font);
        context->setTextColor(normal);
        drawRun(*context, x, y, shown, to, static_cast<int>(shown.size()), font);
    }
    if (state.focused && !showSelection) {
        DrawPen caret(DrawPenStyle::solid, 1, context->getTextColor());
        DrawPen* oldPen = context->selectPen(&caret);
        const int at = caretX(window, state);
        context->moveTo(at, y);
        context->lineTo(at, y + height);
        context->selectPen(oldPen);
    }
    context->selectClipRegion(nullptr);
    context->selectFont(oldFont);
}

// ---- Messages ----------------------------------------------------------------------------

Point pointOf(LParam lParam) {
    return Point { xFromLParam(lParam), yFromLParam(lParam) };
}

void setText(WindowHandle window, EditState& state, const char* text) {
    state.text = text ? text : "";
    state.caret = state.anchor = 0;
    state.scroll = 0;
    redraw(window);
    notifyParent(window, EN_CHANGE);
}

LResult getText(const EditState& state, WParam size, LParam buffer) {
    if (size == 0 || buffer == 0) return 0;
    const std::size_t count = std::min<std::size_t>(size - 1, state.text.size());
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, state.text.data(), count);
    out[count] = '\0';
    return static_cast<LResult>(count);
}

LResult setSelection(WindowHandle window, EditState& state, WParam wParam, LParam lParam) {
    const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const int end = static_cast<int>(lParam);
    if (start == -1) {
        state.anchor = state.caret;
    } else {
        state.anchor = snapToBoundary(state.text, start);
        state.caret = snapToBoundary(state.text, end < 0 ? static_cast<int>(state.text.size()) : end);
    }
    keepCaretVisible(window, state);
    redraw(window);
    return 1;
}

void pressAt(WindowHandle window, EditState& state, Point point) {
    WindowSystem& system = systemOf();
    if (system.getFocus() != window) system.setFocus(window);
    moveCaret(window, state, offsetAtX(window, state, point.x), isKeyHeld(VK_SHIFT));
    state.selecting = true;
    system.setCapture(window);
}

}  // namespace

bool EditControl::registerClass(WindowSystem& system) {
    return registerControlClass(system, editClassName, &EditControl::procedure, IDC_IBEAM);
}

LResult EditControl::procedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = systemOf();
    if (message == WM_CREATE) {
        auto state = std::make_shared<EditState>();
        system.setControlState(window, state);
        return 0;
    }
    EditState* state = editStateOf(window);
    if (state == nullptr) return system.defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paint(window, *state); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
        state->focused = true;
        redraw(window);
        notifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        state->selecting = false;
        redraw(window);
        notifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: keyDown(window, *state, static_cast<int>(wParam)); return 0;
    case WM_CHAR: typed(window, *state, static_cast<char32_t>(wParam)); return 0;
    case WM_LBUTTONDOWN: pressAt(window, *state, pointOf(lParam)); return 0;
    case WM_MOUSEMOVE:
        if (state->selecting) moveCaret(window, *state, offsetAtX(window, *state, pointOf(lParam).x), true);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (state->selecting) {
            state->selecting = false;
            if (system.getCapture() == window) system.releaseCapture();
        }
        return 0;
    case WM_ENABLE: redraw(window); return 0;
    case WM_SETTEXT: setText(window, *state, reinterpret_cast<const char*>(lParam)); return 1;
    case WM_GETTEXT: return getText(*state, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LResult>(state->text.size());
    case WM_SETFONT:
        state->font = reinterpret_cast<DrawFont*>(wParam);
        keepCaretVisible(window, *state);
        if (lParam) redraw(window);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LResult>(state->font);
    case EM_GETSEL: {
        const int start = selectionStart(*state);
        const int end = selectionEnd(*state);
        if (wParam) *reinterpret_cast<int*>(wParam) = start;
        if (lParam) *reinterpret_cast<int*>(lParam) = end;
        return static_cast<LResult>(makeLParam(start, end) & 0xFFFFFFFF);
    }
    case EM_SETSEL: return setSelection(window, *state, wParam, lParam);
    case EM_REPLACESEL: replaceSelection(window, *state, lParam ? reinterpret_cast<const char*>(lParam) : ""); return 0;
    case EM_LIMITTEXT: state->limit = wParam ? static_cast<int>(wParam) : defaultLimit; return 0;
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN) state->leftMargin = static_cast<int>(loWord(static_cast<std::uintptr_t>(lParam)));
        if (wParam & EC_RIGHTMARGIN) state->rightMargin = static_cast<int>(hiWord(static_cast<std::uintptr_t>(lParam)));
        keepCaretVisible(window, *state);
        redraw(window);
        return 0;
    case WM_CUT: cut(window, *state); return 0;
    case WM_COPY: copySelection(window, *state); return 0;
    case WM_PASTE: paste(window, *state); return 0;
    case WM_CLEAR:
        if (state->caret != state->anchor && !(styleOfWindow(window) & ES_READONLY))
            replaceSelection(window, *state, {});
        return 0;
    case WM_NCDESTROY: system.setControlState(window, nullptr); return 0;
    default: return system.defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace win
