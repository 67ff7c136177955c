#include "ds2416/DS2416WindowSetup.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416WindowSetup, CmObject, 0)

namespace {

bool windowSetupUsable(int coordinate) {
    return coordinate == 0 || (coordinate & 0xFFFF) != 0;
}

}  // namespace

bool DS2416WindowSetup::readFrom(FArchive* archive) {
    URect stored;
    if (!stored.readFrom(archive)) return false;
    if (windowSetupUsable(stored.left) && windowSetupUsable(stored.top)) frame = stored;
    return true;
}

bool DS2416WindowSetup::writeTo(FArchive* archive) const {
    return frame.writeTo(archive);
}
