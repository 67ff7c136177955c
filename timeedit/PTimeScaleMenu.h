#pragma once
// The small box right of the time ruler: an up/down stepper that opens the
// ruler's display-format menu below itself.
#include "gui/views/UView.h"

class PTimeScaleView;

class PTimeScaleMenu : public UView {
    TARVEX_CLASS(PTimeScaleMenu)

    static constexpr std::int32_t stepperTag { 100 };
    static constexpr std::uint32_t stepperStyle { 8 };
    static constexpr std::uint32_t fillAutosize { 0xF00 };
    // The menu opens this far left of the box.
    static constexpr int menuShiftLeft { 80 };

    PTimeScaleMenu() = default;
    PTimeScaleMenu(const URect& frame, PTimeScaleView* ruler);

    CmObject* clone() const override { return nullptr; }
    // A press of the stepper opens the ruler's format menu.
    void update(CmObject* sender, FChangeMessage message) override;

    PTimeScaleView* getRuler() const { return ruler; }
    // Where the menu opens: the box's top-left corner on the screen, moved left and down.
    UPoint menuPoint() const;

private:
    PTimeScaleView* ruler { nullptr };
};
