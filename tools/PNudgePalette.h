#pragma once

// A tool bar strip of six buttons that run the "Nudge" key commands (move
// the selected events, or trim their starts or ends, one step left or
// right) and a menu of the time scale's snap value, which sets the step.
// Its start-up hook gives the six commands their default keys.

#include "gui/views/UFrame.h"

#include <cstdint>

class PTimeScaleSnapValue;
class UOptionMenu;
class UPoint;

class PNudgePalette : public UFrame {
    TARVEX_CLASS(PNudgePalette)

    static constexpr const char* startUpHookName { "PNudgePalette" };
    static constexpr const char* category { "Nudge" };
    static constexpr int width { 200 };
    static constexpr int height { 28 };
    static constexpr int buttonSize { 20 };
    static constexpr int margin { 2 };
    static constexpr int buttonCount { 6 };
    static constexpr std::int32_t firstTag { 1000 };
    static constexpr int buttonFrameResource { 19795 };
    static constexpr std::uint16_t buttonMode { 3 };
    static constexpr int menuFontIndex { 5 };

    // An empty palette, as the class factory makes it.
    PNudgePalette();
    // The strip with its top-left corner at the position; the menu edits the snap value.
    PNudgePalette(const UPoint& position, PTimeScaleSnapValue* snapValue);
    ~PNudgePalette() override;

    // A button's value turning non-zero runs the command of its tag.
    void update(CmObject* sender, FChangeMessage message) override;

    // The command name a button's tag runs; null for other tags.
    static const char* commandOfTag(std::int32_t tag);
    UOptionMenu* getMenu() const { return menu; }

    // Loads the pictures and registers the six commands with their default keys.
    static bool startUp();
    static bool shutDown();

private:
    void addButtons();

    UOptionMenu* menu { nullptr };  // a subview
};
