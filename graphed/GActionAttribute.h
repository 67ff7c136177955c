#pragma once

// One named value of an action: an integer, or an object the attribute
// retains or only points to. Names are compared exactly, byte by byte.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class GActionAttribute : public CmObject {
    TARVEX_CLASS(GActionAttribute)

    // Kinds.
    static constexpr std::int16_t objectKind { 2 };
    static constexpr std::int16_t retainedObjectKind { 3 };
    static constexpr std::int16_t integerKind { 4 };

    GActionAttribute() = default;
    // A retained object is retained here and released with the attribute.
    GActionAttribute(const char* name, std::intptr_t value, std::int16_t kind);
    // Retains a retained object again.
    GActionAttribute(const GActionAttribute& other);
    GActionAttribute& operator=(const GActionAttribute&) = delete;
    ~GActionAttribute() override;

    CmObject* clone() const override { return new GActionAttribute(*this); }
    // "Action Attribute - " and the name, then the integer in hexadecimal or the object.
    void printOn(std::ostream& out) const override;

    bool hasName(const char* other) const;
    const CmText& getName() const { return name; }
    std::int16_t getKind() const { return kind; }
    bool isObject() const { return kind == objectKind || kind == retainedObjectKind; }
    std::intptr_t getValue() const { return value; }
    CmObject* getObject() const { return isObject() ? reinterpret_cast<CmObject*>(value) : nullptr; }
    // A retained object's old object is released and the new one retained.
    // An integer attribute becomes a retained object attribute.
    void setObject(CmObject* object);
    void setInt(std::intptr_t number) { value = number; }

private:
    CmText name;
    // Pointer-sized, so that an object attribute holds a whole pointer.
    std::intptr_t value { 0 };
    std::int16_t kind { integerKind };
};
