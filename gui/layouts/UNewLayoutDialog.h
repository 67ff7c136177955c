#pragma once

// The dialog that names a new window layout: a text field with the proposed
// name and, for a document's layout, a check box per layout option that the
// layout includes or leaves alone. OK gives the layout the typed name and
// makes its option choices the defaults of later layouts.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class UTextEdit;
class UWindowLayout;
struct UTranslationRecord;

class UNewLayoutDialog : public UModalDialog {
    TARVEX_CLASS(UNewLayoutDialog)

    // The client area on the screen before the dialog is centred and grown to its rows.
    static constexpr int frameLeft { 150 };
    static constexpr int frameTop { 150 };
    static constexpr int frameRight { 500 };
    static constexpr int frameBottom { 240 };
    static constexpr std::int32_t dialogStyle { WindowRememberLocation };
    // The dialog scheme's metrics: the height of a row of the frame.
    static constexpr int rowHeightMetric { 3 };
    // The name field.
    // Framed, the title in a column of its own at the left.
    static constexpr std::uint16_t nameFieldStyle { 0x1 | 0x4 | 0x20 };
    static constexpr int nameLabelWidth { 150 };
    // Tags of the buttons and check boxes.
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t firstOptionTag { 10009 };
    static UTranslationRecord titleText;
    static UTranslationRecord nameLabelText;

    // The factory's: without a layout the dialog cannot be used.
    UNewLayoutDialog() = default;
    // The layout is not owned; the caller runs the dialog, reads isConfirmed and releases it.
    explicit UNewLayoutDialog(UWindowLayout* layout);

    // Check boxes set the layout's option at once; OK and Cancel close.
    void update(CmObject* sender, FChangeMessage message) override;

    bool isConfirmed() const { return confirmed; }
    UWindowLayout* getLayout() const { return layout; }
    UTextEdit* getNameField() const { return nameField; }

private:
    // The frame of the name field and the option rows; answers its height.
    int addRows(int width, bool withOptions);
    void confirm();

    bool confirmed { false };
    UWindowLayout* layout { nullptr };
    UTextEdit* nameField { nullptr };
};
