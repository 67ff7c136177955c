#pragma once

// Plays audio from the press while the button is held; the audio views
// recognise the tool by class and do the work themselves.

#include "graphed/GTool.h"

class PSpeakerTool : public GTool {
    TARVEX_CLASS(PSpeakerTool)

    static constexpr int iconResource { 19726 };
    static constexpr int cursorResource { 1018 };
    static constexpr const char* startUpHookName { "PSpeakerTool" };

    PSpeakerTool() = default;
    explicit PSpeakerTool(GViewer* view) : GTool(view) { }
    PSpeakerTool(const PSpeakerTool& other) = default;

    CmObject* clone() const override { return new PSpeakerTool(*this); }

    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;
    int getSelectionKinds() const override { return 0; }

    static bool startUp();
    static bool shutDown();
};
