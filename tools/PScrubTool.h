#pragma once

// Scrubs audio from the press while the button is held; the audio views
// recognise the tool by class and do the work themselves.

#include "graphed/GTool.h"

class PScrubTool : public GTool {
    TARVEX_CLASS(PScrubTool)

    static constexpr int iconResource { 19714 };
    static constexpr int cursorResource { 1022 };
    static constexpr const char* startUpHookName { "PScrubTool" };

    PScrubTool() = default;
    explicit PScrubTool(GViewer* view) : GTool(view) { }
    PScrubTool(const PScrubTool& other) = default;

    CmObject* clone() const override { return new PScrubTool(*this); }

    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;
    int getSelectionKinds() const override { return 1; }

    static bool startUp();
    static bool shutDown();
};
