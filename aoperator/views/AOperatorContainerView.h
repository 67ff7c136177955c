#pragma once

// The canvas of the operator graph: a box for every operator, lines from
// each connected output to its input, boxes selected and moved, nodes
// connected with a rubber line and disconnected with a click, and operator
// prototypes dropped in from the list.

#include "gui/views/UView.h"

class ANodeView;
class AOperator;
class AOperatorContainer;
class AOperatorView;

class AOperatorContainerView : public UView {
    TARVEX_CLASS(AOperatorContainerView)

    static constexpr const char* operatorClass { "AOperator" };

    AOperatorContainerView() = default;
    AOperatorContainerView(const URect& frame, AOperatorContainer* container);
    ~AOperatorContainerView() override;

    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    bool dragOver(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;

    // Every box made again from the container's operators.
    void build();
    AOperatorContainer* getContainer() const { return container; }
    int getBoxCount() const { return boxes; }
    AOperatorView* findBox(const AOperator* op) const;
    ANodeView* nodeViewAt(const UPoint& point) const;
    bool isOrdered(const AOperator* op) const;
    // A dropped operator joins the container at the point, in a box of its own.
    bool placeOperator(AOperator* op, const UPoint& point);

private:
    void addMissingBoxes();
    void addBox(AOperator* op);
    void pressNode(ANodeView* pressed, const UPoint& point);
    void graphChanged();
    static ANodeView* firstNodeViewOf(const AOperatorView* box);

    AOperatorContainer* container { nullptr };  // not retained: the mixer holds the graph
    int boxes { 0 };
};
