#pragma once

// The colours of the system's look (window, button, highlight, tooltip...),
// by their classic index numbers: one fixed light look on every machine.

#include "platform/draw/DrawTypes.h"

enum DrawSysColor : int {
    sysColorScrollbar = 0,
    sysColorBackground = 1,
    sysColorActiveCaption = 2,
    sysColorInactiveCaption = 3,
    sysColorMenu = 4,
    sysColorWindow = 5,
    sysColorWindowFrame = 6,
    sysColorMenuText = 7,
    sysColorWindowText = 8,
    sysColorCaptionText = 9,
    sysColorActiveBorder = 10,
    sysColorInactiveBorder = 11,
    sysColorAppWorkspace = 12,
    sysColorHighlight = 13,
    sysColorHighlightText = 14,
    sysColorBtnFace = 15,
    sysColorBtnShadow = 16,
    sysColorGrayText = 17,
    sysColorBtnText = 18,
    sysColorInactiveCaptionText = 19,
    sysColorBtnHighlight = 20,
    sysColor3dDkShadow = 21,
    sysColor3dLight = 22,
    sysColorInfoText = 23,
    sysColorInfoBk = 24,
    sysColorHotLight = 26,
    sysColorGradientActiveCaption = 27,
    sysColorGradientInactiveCaption = 28,
    sysColorMenuHighlight = 29,
    sysColorMenuBar = 30,
    sysColorCount = 31
};

// Black for an index without a colour.
DrawColor drawSystemColor(int index);
