#pragma once

// The program's standard message box: a modal dialog with an icon, a message,
// one to three buttons and, when asked, the check box "Do not show this
// message again". Return presses the first button; Escape closes it without
// an answer.

#include "gui/windows/UModalDialog.h"

class UBitmap;
class UFont;
class UImage;
class UTextView;
struct UTranslationRecord;

class UAlert : public UModalDialog {
    TARVEX_CLASS(UAlert)

    static constexpr int maxButtons { 3 };
    static constexpr int maxTextWidth { 450 };
    static constexpr int iconSize { 48 };
    static constexpr int textFontIndex { 0 };
    static constexpr int buttonFontIndex { 1 };
    static constexpr std::int32_t initialStyle { 0x20F2 };
    static constexpr int iconSide { 32 };
    static constexpr std::int16_t transparentMode { 3 };
    static constexpr int checkBoxHeightMetric { 9 };
    // The tag of the check box's value; the buttons have 1 to 3.
    static constexpr std::int32_t checkBoxTag { 4 };
    enum Icon : int { warningIcon, questionIcon };
    static UTranslationRecord dontShowAgainText;
    static UTranslationRecord writeProtectedText;
    static UTranslationRecord yesText;
    static UTranslationRecord noText;

    UAlert() = default;
    // The text's lines are separated by "\n"; a missing first title is "OK".
    // With a flag the alert shows the check box and keeps the flag in step with it.
    UAlert(const char* text, const char* button1, const char* button2, const char* button3, Icon icon = warningIcon,
           bool* flag = nullptr);
    ~UAlert() override;

    // The number of the pressed button (1 for the first), 0 when the alert
    // was closed without one. With the warning icon. A notice (no titles given) that a
    // UNoticeCollector takes does not show and answers 1.
    static int show(const char* text, const char* button1 = nullptr, const char* button2 = nullptr,
                    const char* button3 = nullptr);
    // With the question icon; a flag is cleared first and holds the check
    // box's last state when the alert ends. The caller keeps the flag.
    static int showWithDontShowAgain(const char* text, const char* button1, const char* button2, const char* button3,
                                     bool* flag);
    // The question before a write-protected file is made writable: Yes or No
    // naming the file; true for Yes.
    static bool askMakeWritable(const char* path);
    // As show with one button, the picture in the icon's place.
    static int showWithIcon(const char* text, UBitmap* picture);
    // Runs the alert modally (the frame tick waits and the controller's
    // alert-running flag is set meanwhile); the pressed button's number.
    int runAlert();

    // A picture in the icon's place, drawn into its square (retained).
    void setIcon(UBitmap* picture);
    UBitmap* getIcon() const { return icon; }

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    int getResult() const { return result; }
    const CmText& getText() const { return text; }
    UControl* getButton(int number) const {
        return number >= 1 && number <= maxButtons ? buttons[number - 1] : nullptr;
    }
    UControl* getCheckBox() const { return checkBox; }
    const URect& getTextArea() const { return textArea; }
    // The message, word-wrapped in an etched frame over the text area.
    UTextView* getTextView() const { return textView; }

private:
    // Runs a new alert and lets it go.
    static int runOnce(UAlert* alert);
    void addIcon(Icon icon, int margin);
    void addText(const UFont& font, int margin);
    void addCheckBox(int margin, int height);

    CmText text;
    URect textArea;
    int result { 0 };
    bool* flag { nullptr };
    UControl* buttons[maxButtons] {};
    UControl* checkBox { nullptr };
    UImage* iconImage { nullptr };
    UTextView* textView { nullptr };
    UBitmap* icon { nullptr };
};
