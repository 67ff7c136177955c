#pragma once

// A brush of the drawing layer: a solid colour that fills areas, or none.

#include "platform/draw/DrawTypes.h"

class DrawBrush {
public:
    explicit DrawBrush(DrawColor color);
    DrawBrush(const DrawBrush&) = delete;
    DrawBrush& operator=(const DrawBrush&) = delete;

    // Stock brushes exist for the whole run and are never deleted.
    static DrawBrush* whiteBrush();
    static DrawBrush* nullBrush();
    // How many brushes were made since the program started (stock brushes aside).
    static int getCreatedCount() { return createdCount; }

    DrawColor getColor() const { return color; }
    bool isNull() const { return null; }

private:
    struct Stock { };
    DrawBrush(Stock, DrawColor color, bool null) : color(color), null(null) { }

    static inline int createdCount { 0 };

    DrawColor color { 0 };
    bool null { false };
};
