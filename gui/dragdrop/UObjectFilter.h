#pragma once

// Turns an object of one class into a new object of another class. The
// converter (UConverter) holds the program's object filters; subclasses do
// the conversion.

#include "collect/CmText.h"
#include "collect/FShared.h"

class UObjectFilter : public FShared {
    TARVEX_CLASS(UObjectFilter)

    UObjectFilter() = default;
    // Null names are empty texts.
    UObjectFilter(const char* sourceClassName, const char* targetClassName)
        : sourceClassName(sourceClassName), targetClassName(targetClassName) { }
    UObjectFilter(const UObjectFilter& other) = default;

    CmObject* clone() const override { return new UObjectFilter(*this); }

    virtual const CmText& getSourceClassName() const { return sourceClassName; }
    virtual const CmText& getTargetClassName() const { return targetClassName; }
    // Whether the object can be converted; the base accepts nothing.
    virtual bool accepts(const CmObject*) const { return false; }
    // A new object (the caller's reference) or null; the base makes none.
    virtual CmObject* convert(const CmObject*) { return nullptr; }

private:
    CmText sourceClassName;
    CmText targetClassName;
};
