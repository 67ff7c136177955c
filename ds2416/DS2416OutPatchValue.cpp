#include "ds2416/DS2416OutPatchValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416OutPatchValue, UIntValue, 0)

namespace {

constexpr const char* outPatchSourceNames[DS2416OutPatchValue::sourceCount] {
    "Bus 1/2", "Bus 3/4", "Bus 5/6", "Bus 7/8", "Aux 1/2", "Aux 3/4", "Aux 5/6", "Stereo",
};

}  // namespace

const char* DS2416OutPatchValue::sourceName(int source) {
    return source >= 0 && source < sourceCount ? outPatchSourceNames[source] : "";
}

void DS2416OutPatchValue::toString(CmText& out) const {
    out.assign(sourceName(getValue()));
}
