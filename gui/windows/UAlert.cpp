#include "gui/windows/UAlert.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "platform/draw/DrawFont.h"
#include "storage/UTranslator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

TARVEX_DEFINE_CLASS(UAlert, UModalDialog, 0)

namespace {

void showRestartNotice(const char* text) {
    UAlert::show(text);
}

// A language switch tells the user, in an alert, that it takes effect at the next start.
bool installRestartNotice() {
    UTranslator::setRestartNotice(&showRestartNotice);
    return true;
}

const FInitializer restartNoticeStart(&installRestartNotice, "UAlert");

constexpr int placeholderLeft { 150 };
constexpr int placeholderTop { 150 };
constexpr int placeholderRight { 450 };
constexpr int placeholderBottom { 300 };
constexpr int buttonExtra { 19 };
constexpr int wrapAllowance { 10 };
// A picture's own key colour still draws transparently.
constexpr int plainDrawMode { 0 };
// Text left aligned at the top of its rectangle.
constexpr int textFlags { 0x11 };

std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines;
    std::string current;
    for (const char* c = text ? text : "";; ++c) {
        if (*c == '\n' || *c == '\0') {
            lines.push_back(current);
            current.clear();
            if (*c == '\0') break;
        } else {
            current.push_back(*c);
        }
    }
    return lines;
}

// Lines broken at blanks so that none is wider than width (a single word stays whole).
std::vector<std::string> wrapLines(const std::vector<std::string>& lines, DrawFont& font, int width) {
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        std::string current;
        std::size_t start = 0;
        while (start <= line.size()) {
            std::size_t end = line.find(' ', start);
            if (end == std::string::npos) end = line.size();
            const std::string word = line.substr(start, end - start);
            const std::string candidate = current.empty() ? word : current + " " + word;
            if (!current.empty() && font.getTextWidth(candidate.c_str()) > width) {
                wrapped.push_back(current);
                current = word;
            } else {
                current = candidate;
            }
            start = end + 1;
        }
        wrapped.push_back(current);
    }
    return wrapped;
}

const char* applicationName() {
    const UApplication* application = UApplication::get();
    return application ? application->getName() : "";
}

}  // namespace

UAlert::UAlert(const char* message, const char* button1, const char* button2, const char* button3)
    : UModalDialog(URect(placeholderLeft, placeholderTop, placeholderRight, placeholderBottom), initialStyle,
                   applicationName()),
      text(message ? message : "") {
    const UScheme* scheme = getScheme();
    if (!scheme) return;
    const int m = scheme->getMetric(marginMetric);
    const int buttonHeight = scheme->getMetric(buttonHeightMetric);
    const char* titles[maxButtons] { button1 ? button1 : getTranslatedString(&UTranslator::okText), button2, button3 };
    std::unique_ptr<DrawFont> buttonFont(scheme->getFont(buttonFontIndex).createFont());
    std::unique_ptr<DrawFont> textFont(scheme->getFont(textFontIndex).createFont());
    int widths[maxButtons] {};
    int buttonsWidth = 0;
    for (int i = 0; i < maxButtons; ++i) {
        if (!titles[i]) continue;
        const int w = buttonFont->getTextWidth(titles[i]);
        widths[i] = std::max(m * ((m + w + buttonExtra) / m), scheme->getMetric(buttonWidthMetric));
        buttonsWidth += widths[i];
    }
    const std::vector<std::string> lines = splitLines(text.getChars());
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, textFont->getTextWidth(line.c_str()));
    const int textWidth = std::max(std::min(widest + 3 * m, maxTextWidth), buttonsWidth);
    const std::vector<std::string> shown = wrapLines(lines, *textFont, textWidth - wrapAllowance);
    const int textHeight = static_cast<int>(shown.size()) * textFont->getMetrics().height;
    textArea = URect(2 * m + iconSize, m, 2 * m + iconSize + textWidth, m + std::max(3 * m + textHeight, iconSize));
    std::string joined;
    for (const std::string& line : shown) joined += (joined.empty() ? "" : "\n") + line;
    text = joined.c_str();
    setSize(UPoint(3 * m + textWidth + iconSize, 3 * m + buttonHeight + textArea.getHeight()));
    center();
    int right = getWidth() - m;
    UControl* buttons[maxButtons] {};
    for (int i = maxButtons - 1; i >= 0; --i) {
        if (!titles[i]) continue;
        const URect place(right - widths[i], getHeight() - m - buttonHeight, right, getHeight() - m);
        buttons[i] = scheme->createControl(pushButtonKind, place, 0, nullptr, titles[i]);
        right = place.left - m;
    }
    for (int i = 0; i < maxButtons; ++i) {
        if (!buttons[i]) continue;
        buttons[i]->setClient(this, i + 1);
        addSubview(buttons[i]);
    }
    if (buttons[0]) {
        setDefaultButton(buttons[0]);
        setFocusView(buttons[0]);
    }
}

UAlert::~UAlert() {
    setIcon(nullptr);
}

int UAlert::show(const char* message, const char* button1, const char* button2, const char* button3) {
    auto* alert = new UAlert(message, button1, button2, button3);
    const int answer = alert->runAlert();
    alert->release();
    return answer;
}

int UAlert::showWithIcon(const char* message, UBitmap* picture) {
    auto* alert = new UAlert(message, nullptr, nullptr, nullptr);
    alert->setIcon(picture);
    const int answer = alert->runAlert();
    alert->release();
    return answer;
}

int UAlert::runAlert() {
    UController* controller = UController::get();
    // The frame tick waits while the alert runs.
    const bool wasSuspended = controller ? controller->setTickSuspended(true) : false;
    run();
    if (controller) controller->setTickSuspended(wasSuspended);
    return result;
}

void UAlert::setIcon(UBitmap* picture) {
    if (picture) picture->retain();
    if (icon) icon->release();
    icon = picture;
}

void UAlert::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || !sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<const UValue*>(sender);
    if (value->getValue() == 0) return;
    result = value->getTag();
    destroy();
}

bool UAlert::drawContent(const URect& updateRect) {
    UModalDialog::drawContent(updateRect);
    const UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.setFont(scheme->getFont(textFontIndex));
    UFontMetrics metrics;
    port.getFontMetrics(&metrics);
    const int m = scheme->getMetric(marginMetric);
    if (icon) {
        port.drawBitmapInRect(icon, icon->getBounds(),
                              URect(m, textArea.top + m, m + iconSize, textArea.top + m + iconSize), plainDrawMode);
    }
    URect line(textArea.left, textArea.top + m, textArea.right, textArea.top + m + metrics.height);
    for (const std::string& shown : splitLines(text.getChars())) {
        port.drawTextInRect(shown.c_str(), line, textFlags, 0);
        line.offset(0, metrics.height);
    }
    return true;
}
