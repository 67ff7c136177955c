#include "remote/tovrane/PTovraneNullValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PTovraneNullValue, UIntValue, 0)

void PTovraneNullValue::toString(CmText& out) const {
    out.assign("");
}
