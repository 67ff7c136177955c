#include "remote/sac2k/PSAC2kNullValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PSAC2kNullValue, UValue, 0)

void PSAC2kNullValue::toString(CmText& out) const {
    out.assign(nullText);
}
