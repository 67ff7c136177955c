#pragma once

// An operator of the graph as a box: its name, its input nodes on the left
// edge and its output nodes on the right edge. Pressed, the box follows the
// mouse and stores where it was left as the operator's position; a double
// click opens the operator's editor.

#include "gui/views/UView.h"

class ANodeView;
class AOperator;

class AOperatorView : public UView {
    TARVEX_CLASS(AOperatorView)

    static constexpr int minimumWidth { 32 };
    static constexpr int characterWidth { 6 };
    static constexpr int widthMargin { 17 };
    static constexpr int rowHeight { 11 };
    static constexpr int heightMargin { 8 };
    static constexpr int nodeTop { 3 };
    static constexpr int areaInset { 3 };
    static constexpr int nameLeft { 11 };
    static constexpr int nameFontIndex { 2 };
    static constexpr int frameColorIndex { 0 };
    // Fill colours: processing in the order, in the order, outside it; each selected is 2 (3) more.
    static constexpr int processingColorIndex { 24 };
    static constexpr int orderedColorIndex { 15 };
    static constexpr int outsideColorIndex { 1 };
    // A send effect's window: the mixer's send effects.
    static constexpr const char* mixerDeviceClass { "ZSPMixerDevice" };
    static constexpr int sendEffectsWindow { 1001 };

    AOperatorView() = default;
    // A box at the operator's position (the operator is retained).
    explicit AOperatorView(AOperator* op);
    ~AOperatorView() override;

    // The box's size for a name length and node counts.
    static UPoint boxSize(int nameLength, int inputs, int outputs);

    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;

    AOperator* getOperator() const { return op; }
    ANodeView* getFirstNodeView() const { return firstNode; }
    int getNodeViewCount() const { return nodeViews; }
    bool isSelected() const { return selected; }
    void setSelected(bool on);
    // Moves the box by the offset (never left of or above 0) and stores the position.
    void moveBy(const UPoint& offset);

private:
    void createNodeViews();
    void openEditor();

    AOperator* op { nullptr };
    ANodeView* firstNode { nullptr };
    int nodeViews { 0 };
    bool selected { false };
};
