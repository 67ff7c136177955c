#pragma once

// A bar that fills with the progress of an operation, with an optional text
// and the percentage reached.

#include "collect/CmText.h"
#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;

class UProgressBar : public UControl {
    TARVEX_CLASS(UProgressBar)

    // Flags.
    static constexpr std::uint32_t sunkenBorder { 0x01 };
    static constexpr std::uint32_t noPercentage { 0x02 };
    static constexpr int borderWidth { 2 };
    static constexpr const char* percentageFormat { "%d %%" };
    static constexpr const char* percentageAfterTextFormat { " (%d %%)" };

    UProgressBar() : UProgressBar(URect(), 0) { }
    // A progress value of 0..1 of its own.
    UProgressBar(const URect& frame, std::uint32_t flags);

    CmObject* clone() const override { return nullptr; }
    // The sunken border.
    bool drawContent(const URect& updateRect) override;
    bool drawSubviews(const URect& updateRect) override;
    // Drawn at once through the off-screen buffer (straight onto the window
    // when it is taken), without waiting for a paint; invalidated while
    // drawing is deferred.
    bool redrawRect(const URect& rect) override;
    void updateClientRect() override;

    // Null is empty; redraws at once in a window.
    void setText(const char* newText);
    const CmText& getText() const { return text; }
    void setFlags(std::uint32_t newFlags);
    void addFlags(std::uint32_t bits) { setFlags(flags | bits); }
    void clearFlags(std::uint32_t bits) { setFlags(flags & ~bits); }
    std::uint32_t getFlags() const { return flags; }
    // What the bar shows: the filled fraction (-1 for none) and the text.
    float getShownFraction() const;
    void getShownText(CmText& out) const;

private:
    void paint(UDrawPort& port);
    // False when the off-screen buffer cannot be had or copied.
    bool paintOffscreen();

    std::uint32_t flags { 0 };
    CmText text;
};
