#include "gui/values/UScrollValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UScrollValue, UIntValue, 0)

void UScrollValue::setPageSize(int size) {
    if (size == pageSize) return;
    pageSize = size;
    changed(valueChanged);
}
