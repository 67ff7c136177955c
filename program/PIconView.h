#pragma once

// The icon of a model in the program's views (an audio or MIDI device in the
// studio, for instance): a view bound to the model that fills itself with the
// scheme's raised box; kinds of model draw their own texts over it.

#include "graphed/GView.h"

class UDrawDevice;

class PIconView : public GView {
    TARVEX_CLASS(PIconView)

    // The scheme element the icon is filled with.
    static constexpr int iconElement { 3 };

    PIconView() = default;
    PIconView(const URect& frame, CmObject* model);

    bool drawContent(const URect& updateRect) override;
    // The icon on any device, in the view's own coordinates.
    virtual void drawIcon(UDrawDevice* device);
};
