#pragma once

// A tree model of its own class, for the trees the program keeps of its
// containers; it behaves as any tree.

#include "graphed/GTree.h"

class GContainerTree : public GTree {
    TARVEX_CLASS(GContainerTree)

    using GTree::GTree;
};
