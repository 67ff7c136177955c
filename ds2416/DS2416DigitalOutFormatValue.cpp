#include "ds2416/DS2416DigitalOutFormatValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416DigitalOutFormatValue, UIntValue, 0)

void DS2416DigitalOutFormatValue::toString(CmText& out) const {
    out.assign(getValue() != 0 ? "Professional" : "Consumer");
}
