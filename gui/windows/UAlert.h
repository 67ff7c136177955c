#pragma once

// The program's standard message box: a modal dialog with a message and one
// to three buttons. Return presses the first; Escape closes it without an answer.

#include "gui/windows/UModalDialog.h"

class UBitmap;

class UAlert : public UModalDialog {
    TARVEX_CLASS(UAlert)

    static constexpr int maxButtons { 3 };
    static constexpr int maxTextWidth { 450 };
    static constexpr int iconSize { 48 };
    static constexpr int textFontIndex { 0 };
    static constexpr int buttonFontIndex { 1 };
    static constexpr std::int32_t initialStyle { 0x20F2 };

    UAlert() = default;
    // The text's lines are separated by "\n"; a missing first title is "OK".
    UAlert(const char* text, const char* button1, const char* button2, const char* button3);
    ~UAlert() override;

    // The number of the pressed button (1 for the first), 0 when the alert
    // was closed without one.
    static int show(const char* text, const char* button1 = nullptr, const char* button2 = nullptr,
                    const char* button3 = nullptr);
    // As show with one button, the picture in the icon's place.
    static int showWithIcon(const char* text, UBitmap* picture);
    // Runs the alert modally (the frame tick waits meanwhile); the pressed button's number.
    int runAlert();

    // A picture in the icon's place, drawn into its square (retained).
    void setIcon(UBitmap* picture);
    UBitmap* getIcon() const { return icon; }

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    int getResult() const { return result; }

private:
    CmText text;
    URect textArea;
    int result { 0 };
    UBitmap* icon { nullptr };
};
