#pragma once
// The play controls of the CD import dialog: the play bar of the current
// track, two buttons that audition the edges of the grab range, the Play
// button (handled by the dialog) and the track number.

#include "gui/views/UView.h"

#include <cstdint>

class PCDPlayBar;
class UStringValue;
class UTextButton;

class PCDPlayControls : public UView {
    TARVEX_CLASS(PCDPlayControls)

    static constexpr std::int32_t playToTag { 5000 };
    static constexpr std::int32_t playFromTag { 5001 };
    // The dialog gives the Play button's value this tag and handles it.
    static constexpr std::int32_t playTag { 5003 };
    // Directions of the arrow buttons.
    static constexpr int playToDirection { 4 };
    static constexpr int playFromDirection { 8 };
    static constexpr const char* playTitle { "Play" };
    static constexpr const char* trackLabel { "Track: " };
    static constexpr int trackNumberFont { 4 };
    static constexpr int trackNumberWidth { 25 };
    static constexpr int trackLabelWidth { 50 };

    PCDPlayControls();
    // The bar's owner is the dialog.
    PCDPlayControls(const URect& frame, CmObject* dialog);
    ~PCDPlayControls() override;

    void setPosition(float p);
    // "%02d" of a track number, or empty.
    void setTrackNumber(int number);
    const char* getTrackNumberText() const;

    PCDPlayBar* getBar() const { return bar; }
    UTextButton* getPlayButton() const { return playButton; }
    UTextButton* getPlayToButton() const { return playToButton; }
    UTextButton* getPlayFromButton() const { return playFromButton; }

    void update(CmObject* sender, FChangeMessage message) override;

private:
    PCDPlayBar* bar { nullptr };
    UTextButton* playToButton { nullptr };
    UTextButton* playFromButton { nullptr };
    UTextButton* playButton { nullptr };
    UStringValue* trackNumber { nullptr };
};
