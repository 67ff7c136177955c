#pragma once

// The common ground of the print and page-setup dialogs: labelled lists of
// choices and text fields, OK and Cancel, and an answer whether the user
// confirmed. Scripts and tests drive a running dialog through its own
// operations as the user would through its controls.

#include "gui/windows/UModalDialog.h"

#include <string>
#include <vector>

class UMatrixView;
class UTextEdit;

class UPrinterDialog : public UModalDialog {
    TARVEX_CLASS(UPrinterDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { 2 };
    // Labels are drawn left aligned and centred down their rectangle.
    static constexpr int labelFlags { 0x01 };
    static constexpr int labelFontIndex { 0 };

    UPrinterDialog() = default;
    UPrinterDialog(const URect& frame, const char* title);

    // Runs the dialog; true when it ended with OK.
    bool runConfirmed();
    // Runs a new dialog and lets it go; true when it ended with OK.
    static bool runOnce(UPrinterDialog* dialog);
    // OK as the user presses it: the dialog takes its controls' values and
    // ends, unless they are refused.
    void confirm();
    // Cancel: the dialog ends and changes nothing.
    void cancel();
    bool isConfirmed() const { return confirmed; }

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;

protected:
    // Takes the controls' values; false keeps the dialog open.
    virtual bool accept() { return true; }

    void addLabel(const URect& rect, const char* text);
    // A single-choice list of the texts with one row chosen.
    UMatrixView* addList(const URect& frame, std::vector<std::string> texts, int chosen);
    UTextEdit* addEdit(const URect& frame, const char* text);
    // The chosen row of a list made with addList (0 when none is).
    static int chosenRow(const UMatrixView* list);
    static void chooseRow(UMatrixView* list, int row);
    // The edit's text, with a running edit ended first.
    static std::string textOf(UTextEdit* edit);
    static void setText(UTextEdit* edit, const char* text);
    // The scheme's margin and button height.
    int margin() const;
    int lineHeight() const;

private:
    struct Label {
        URect rect;
        std::string text;
    };

    std::vector<Label> labels;
    bool confirmed { false };
};
