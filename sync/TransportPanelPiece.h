#pragma once

// One piece of the transport panel's background: a rectangle of the panel
// bitmap, drawn under the controls of the section it holds.

#include "gui/geometry/URect.h"
#include "gui/views/UView.h"

class UBitmap;

class TransportPanelPiece : public UView {
    TARVEX_CLASS(TransportPanelPiece)

    static constexpr int copyMode { 4 };

    TransportPanelPiece() = default;
    // At (left, 0) within its panel, the size of the source rectangle; the bitmap is not owned.
    TransportPanelPiece(int left, UBitmap* background, const URect& source);

    bool drawContent(const URect& updateRect) override;
    const URect& getSource() const { return source; }

private:
    UBitmap* background { nullptr };
    URect source;
};
