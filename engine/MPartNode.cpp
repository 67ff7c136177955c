#include "engine/MPartNode.h"

#include "collect/FClass.h"
#include "engine/MPartAccessor.h"

TARVEX_DEFINE_CLASS(MPartNode, MListNode, 0)

MAccessor* MPartNode::createAccessor(int mode) {
    return new MPartAccessor(this, mode);
}
