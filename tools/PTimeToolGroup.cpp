#include "tools/PTimeToolGroup.h"

#include "collect/FClass.h"
#include "tools/PRangeSelectTool.h"

TARVEX_DEFINE_CLASS(PTimeToolGroup, GToolGroup, 0)

PTimeToolGroup::PTimeToolGroup(int x) : GToolGroup(x) {
    addTool(new PRangeSelectTool);
}
