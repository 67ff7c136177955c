#include "timeedit/MTimeViewFinder.h"

#include "collect/FClass.h"
#include "timeedit/MTimeView.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MTimeViewFinder, FShared, 0)

MEditContext* MTimeViewFinder::getContextFor(CmObject* object) {
    MTimeView* view = findView(object);
    return view ? view->getContext() : nullptr;
}
