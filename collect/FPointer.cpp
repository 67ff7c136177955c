#include "collect/FPointer.h"

#include "collect/FClass.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(FPointer, CmObject, 0)

CmObject* FPointer::clone() const {
    return new FPointer(*this);
}

int FPointer::compare(const CmObject* other) const {
    const auto* pointer = dynamic_cast<const FPointer*>(other);
    if (pointer == nullptr) return CmObject::compare(other);
    const auto own = reinterpret_cast<std::uintptr_t>(value);
    const auto theirs = reinterpret_cast<std::uintptr_t>(pointer->value);
    if (own == theirs) return 0;
    return theirs < own ? 1 : -1;
}
