#include "ds2416/DS2416LoadDefault.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416LoadDefault, UIntValue, 0)

void DS2416LoadDefault::toString(CmText& out) const {
    out.assign("");
}
