#pragma once
// The tool buttons of a time editor's tool bar; the range selection is the
// one tool it offers so far.
#include "graphed/GToolGroup.h"

class PTimeToolGroup : public GToolGroup {
    TARVEX_CLASS(PTimeToolGroup)

    PTimeToolGroup() : PTimeToolGroup(0) { }
    explicit PTimeToolGroup(int x);
};
