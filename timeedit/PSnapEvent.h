#pragma once
// One event a view offers for snapping: its edges in global seconds and the
// event itself, so that a snapper can leave out the events being dragged.
class CmObject;

struct PSnapEvent {
    CmObject* event { nullptr };
    double start { 0.0 };
    double end { 0.0 };
    // The position of a secondary offset that is not zero.
    bool hasOffset { false };
    double offset { 0.0 };
};
