#include "collect/CmString.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(CmString, FShared, 0)

CmObject* CmString::clone() const {
    return new CmString(*this);
}

bool CmString::isEqual(const CmObject* other) const {
    if (other == this) return true;
    if (other == nullptr || !other->isKindOf("CmString")) return false;
    return text.compare(static_cast<const CmString*>(other)->text) == 0;
}

int CmString::compare(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("CmString")) return CmObject::compare(other);
    return text.compare(static_cast<const CmString*>(other)->text);
}

// h = (c + 64 h) mod n over the characters taken as signed bytes. Bytes above
// 127 (UTF-8) can leave a negative remainder; it is moved into 0..n-1 so the
// result is always a valid bucket.
int CmString::hash(int modulus) const {
    if (modulus <= 0) return 0;
    std::int64_t h = 0;
    for (const char* c = text.getChars(); *c; ++c) h = (static_cast<signed char>(*c) + 64 * h) % modulus;
    if (h < 0) h += modulus;
    return static_cast<int>(h);
}

void CmString::printOn(std::ostream& out) const {
    text.printOn(out);
}

bool CmString::readFrom(FArchive* archive) {
    return archive->readText(text);
}

bool CmString::writeTo(FArchive* archive) const {
    return archive->writeText(text);
}
