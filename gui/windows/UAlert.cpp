#include "gui/windows/UAlert.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/geometry/UPolygon.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UImage.h"
#include "gui/views/UTextView.h"
#include "gui/windows/UDeferredAlerts.h"
#include "gui/windows/UNoticeCollector.h"
#include "platform/draw/DrawFont.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/UTranslator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

TARVEX_DEFINE_CLASS(UAlert, UModalDialog, 0)

UTranslationRecord UAlert::dontShowAgainText { "Do not show this message again" };
UTranslationRecord UAlert::writeProtectedText {
    "The file \"%s\" is write-protected.\nDo you want to make it writable?"
};
UTranslationRecord UAlert::yesText { "Yes" };
UTranslationRecord UAlert::noText { "No" };

namespace {

void showRestartNotice(const char* text) {
    UAlert::show(text);
}

bool askMakeWritable(const FNPath* path, void*) {
    const CmText name = path ? path->fullPath() : CmText();
    return UAlert::askMakeWritable(name.getChars());
}

// A language switch tells the user, in an alert, that it takes effect at the
// next start; a write-protected file is made writable only when the user agrees.
bool installRestartNotice() {
    UTranslator::setRestartNotice(&showRestartNotice);
    if (auto* fileSystem = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent())) {
        fileSystem->setWritableQuestion(&askMakeWritable, nullptr);
    }
    return true;
}

const FInitializer restartNoticeStart(&installRestartNotice, "UAlert");

constexpr int placeholderLeft { 150 };
constexpr int placeholderTop { 150 };
constexpr int placeholderRight { 450 };
constexpr int placeholderBottom { 300 };
constexpr int buttonExtra { 19 };
constexpr int plainDrawMode { 0 };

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

const char* applicationName() {
    const UApplication* application = UApplication::get();
    return application ? application->getName() : "";
}

// The icons are drawn here: a yellow warning triangle with "!" and a blue disc with "?".
UBitmap* makeIcon(UAlert::Icon icon) {
    constexpr int side = UAlert::iconSide;
    auto* bitmap = new UBitmap(UPoint(side, side));
    const UColor paper(0xFFFF, 0xFFFF, 0xFFFF);
    bitmap->setTransparentColor(paper);
    UBitmapDevice device(bitmap);
    device.setBrush(UBrush(paper));
    device.fillRect(URect(side, side));
    UPolygon shape;
    if (icon == UAlert::questionIcon) {
        device.setBrush(UBrush(UColor(0x2000, 0x5000, 0xC000)));
        device.fillOval(URect(1, 1, side - 1, side - 1));
    } else {
        shape.moveTo(UPoint(side / 2, 1));
        shape.addPoint(UPoint(side - 1, side - 2));
        shape.addPoint(UPoint(1, side - 2));
        device.setBrush(UBrush(UColor(0xFFFF, 0xC800, 0x1000)));
        device.fillPolygon(shape);
        device.setPen(UPen(UColor(0x6000, 0x4000, 0)));
        device.framePolygon(shape);
    }
    UFont font(UFont(0, 18, UFont::styleBold, 0));
    font.setColor(icon == UAlert::questionIcon ? paper : UColor(0, 0, 0));
    device.setFont(font);
    device.drawTextInRect(icon == UAlert::questionIcon ? "?" : "!", URect(0, 4, side, side), 0, 0);
    return bitmap;
}

}  // namespace

UAlert::UAlert(const char* message, const char* button1, const char* button2, const char* button3, Icon icon,
               bool* answerFlag)
    : UModalDialog(URect(placeholderLeft, placeholderTop, placeholderRight, placeholderBottom), initialStyle,
                   applicationName()),
      text(message ? message : ""),
      flag(answerFlag) {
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
    // The height is measured at the width the text view lays the text out in,
    // so no wrapped line falls below the view.
    const int viewWidth = textWidth - 2 * UFrame::inset - m;
    const UFont& font = scheme->getFont(textFontIndex);
    const int textHeight = measureTextHeight(text.getChars(), viewWidth - 2 * UTextView::defaultMargin, font, 0);
    textArea = URect(2 * m + iconSize, m, 2 * m + iconSize + textWidth, m + std::max(3 * m + textHeight, iconSize));
    const int checkBoxHeight = flag ? m / 2 + scheme->getMetric(checkBoxHeightMetric) : 0;
    setSize(UPoint(3 * m + textWidth + iconSize, 3 * m + buttonHeight + textArea.getHeight() + checkBoxHeight));
    center();
    addIcon(icon, m);
    addText(font, m);
    if (flag) addCheckBox(m, scheme->getMetric(checkBoxHeightMetric));
    int right = getWidth() - m;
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

void UAlert::addIcon(Icon icon, int m) {
    UBitmap* bitmap = makeIcon(icon);
    const int inset = (iconSize - iconSide) / 2;
    iconImage = new UImage(URect(m + inset, m + inset, m + inset + iconSide, m + inset + iconSide), bitmap);
    // The paper round the picture is the bitmap's transparent colour.
    iconImage->setTransferMode(transparentMode);
    addSubview(iconImage);
    bitmap->release();
}

void UAlert::addText(const UFont& font, int m) {
    auto* frame = new UFrame(textArea, UFrame::etchedStyle, nullptr);
    addSubview(frame);
    textView =
        new UTextView(URect(m, m, frame->getWidth(), frame->getHeight() - m), text.getChars(), UTextLayout::alignLeft);
    textView->setFont(font);
    frame->addSubview(textView);
}

void UAlert::addCheckBox(int m, int height) {
    *flag = false;
    const int top = textArea.bottom + m / 2;
    checkBox = new UCheckBox(URect(textArea.left, top, getWidth() - m, top + height), nullptr,
                             getTranslatedString(&dontShowAgainText));
    checkBox->setClient(this, checkBoxTag);
    addSubview(checkBox);
}

UAlert::~UAlert() {
    setIcon(nullptr);
}

int UAlert::runAlert() {
    UController* controller = UController::get();
    // The frame tick waits while the alert runs.
    const bool wasSuspended = controller ? controller->setTickSuspended(true) : false;
    const bool wasRunning = controller ? controller->setAlertRunning(true) : false;
    run();
    if (controller) {
        controller->setAlertRunning(wasRunning);
        controller->setTickSuspended(wasSuspended);
    }
    return result;
}

int UAlert::runOnce(UAlert* alert) {
    const int answer = alert->runAlert();
    alert->release();
    return answer;
}

int UAlert::show(const char* message, const char* button1, const char* button2, const char* button3) {
    // A notice that has to wait (an open or a lock holds it back), or that a run of
    // hand-overs keeps to say together, is as good as read: its OK is the answer.
    if (!button2 && !button3 && UDeferredAlerts::keep(message)) return 1;
    if (!button1 && !button2 && !button3 && UNoticeCollector::take(message)) return 1;
    return runOnce(new UAlert(message, button1, button2, button3, warningIcon, nullptr));
}

int UAlert::showWithDontShowAgain(const char* message, const char* button1, const char* button2, const char* button3,
                                  bool* flag) {
    return runOnce(new UAlert(message, button1, button2, button3, questionIcon, flag));
}

int UAlert::showWithIcon(const char* message, UBitmap* picture) {
    auto* alert = new UAlert(message, nullptr, nullptr, nullptr);
    alert->setIcon(picture);
    return runOnce(alert);
}

// The picture takes the place of the drawn icon.
void UAlert::setIcon(UBitmap* picture) {
    if (picture) picture->retain();
    if (icon) icon->release();
    icon = picture;
    if (iconImage && icon) iconImage->hide();
    if (iconImage && !icon) iconImage->show();
}

bool UAlert::askMakeWritable(const char* path) {
    // The name goes in where the text says %s; it is no format of its own.
    std::string message(getTranslatedString(&writeProtectedText));
    if (const std::size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path ? path : "");
    return show(message.c_str(), getTranslatedString(&yesText), getTranslatedString(&noText)) == 1;
}

void UAlert::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || !sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<const UValue*>(sender);
    if (value->getTag() == checkBoxTag) {
        if (flag) *flag = value->getValue() != 0;
        return;
    }
    if (value->getValue() == 0) return;
    result = value->getTag();
    destroy();
}

bool UAlert::drawContent(const URect& updateRect) {
    UModalDialog::drawContent(updateRect);
    const UScheme* scheme = getScheme();
    if (!scheme || !icon) return true;
    UDrawPort port(this);
    const int m = scheme->getMetric(marginMetric);
    port.drawBitmapInRect(icon, icon->getBounds(),
                          URect(m, textArea.top + m, m + iconSize, textArea.top + m + iconSize), plainDrawMode);
    return true;
}
