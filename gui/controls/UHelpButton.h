#pragma once

// A push button that shows a help topic when pressed, and tells the window
// it is placed in that this is the window's topic (for the help key).

#include "collect/CmText.h"
#include "gui/controls/UTextButton.h"

#include <cstdint>

class UHelpButton : public UTextButton {
    TARVEX_CLASS(UHelpButton)

    UHelpButton() = default;
    // A null title is the translated "Help".
    UHelpButton(const URect& frame, std::int32_t tag, const char* title, const char* topic);

    bool didAppear(UView* superview) override;
    // Also the window's topic when the button is in one.
    void setTopic(const char* topic);
    const CmText& getTopic() const { return topic; }

protected:
    void valueChanged() override;

private:
    CmText topic;
};
