#pragma once

// The bar between a console column's upper and fader sections: the channel's name and
// the two menus that choose each section's strip kind.

#include "gui/views/UImage.h"

class DS2416BaseChannel;
class ULabel;
class UValue;

class DS2416MenuStrip : public UImage {
    TARVEX_CLASS(DS2416MenuStrip)

    // Narrower strips show only the name's last word.
    static constexpr int shortNameWidth { 60 };
    static constexpr int height { 10 };

    DS2416MenuStrip() = default;
    // The kind values stay the window's; a menu is made only for a value with a choice.
    DS2416MenuStrip(const URect& frame, DS2416BaseChannel* channel, CmObject* window, UValue* upperKind,
                    UValue* faderKind);

    bool setFrame(const URect& rect, bool invalidate) override;

    // The part of the name a strip of that width shows.
    static void shownName(const char* name, int width, CmText& out);
    ULabel* getNameLabel() const { return nameLabel; }

private:
    void showName();

    DS2416BaseChannel* channel { nullptr };
    CmObject* window { nullptr };
    ULabel* nameLabel { nullptr };
};
