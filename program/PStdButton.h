#pragma once

// A standard two-state icon button of the tool bars, chosen by its kind: the
// kind gives the icon and the help text, and every standard button shares one
// frame picture, whose size is the size tool bars lay out with.

#include "collect/UTranslationRecord.h"
#include "gui/controls/UIconSwitch.h"

#include <cstdint>

class PStdButton : public UIconSwitch {
    TARVEX_CLASS(PStdButton)

    enum Kind : std::int32_t {
        openPool = 20000,
        openMarker,
        openBrowser,
        openTrackmixer,
        showInfo,
        soloEditor,
        snap,
        snapToZeroCrossing,
        loopMarker,
        showHitpoints,
        pitchDetection,
        showRegions,
        showAudioEvent,
        play,
        loop,
        autoscroll
    };
    static constexpr int defaultWidth { 30 };
    static constexpr int defaultHeight { 28 };
    // Modes whose low byte is one of these draw the alternative frame.
    static constexpr int alternativeModes[] { 0, 3 };

    PStdButton() = default;
    // Reports to the target with the kind as tag; a null help text takes the kind's.
    PStdButton(int left, std::int32_t kind, CmObject* target, std::uint16_t mode, const char* helpText);
    // On the given value; no target.
    PStdButton(int left, std::int32_t kind, UValue* value, std::uint16_t mode, const char* helpText);

    // The standard frame's size; 30 by 28 until it is loaded.
    static int getStandardWidth();
    static int getStandardHeight();
    // The kind's icon resource, 0 for an unknown kind; its untranslated help text, null for one.
    static int iconIdOf(std::int32_t kind);
    static UTranslationRecord* helpTextOf(std::int32_t kind);
    static bool usesAlternativeFrame(std::uint16_t mode);

private:
    void describe(std::int32_t kind, const char* helpText);
};
