#pragma once

// One value of the defaults store: a key and an integer, object, double or
// text value. Object and text values are held with one reference.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class CmString;

class FDefaultEntry : public CmObject {
    TARVEX_CLASS(FDefaultEntry)

    // Kinds of value.
    static constexpr std::int32_t kindInt = 0;
    static constexpr std::int32_t kindObject = 1;
    static constexpr std::int32_t kindDouble = 2;
    static constexpr std::int32_t kindString = 3;

    // An integer entry without key, holding 0.
    FDefaultEntry() = default;
    explicit FDefaultEntry(const char* key) : key(key) { }
    // A clone shares an object or text value, taking its own reference.
    FDefaultEntry(const FDefaultEntry& other);
    FDefaultEntry& operator=(const FDefaultEntry&) = delete;
    ~FDefaultEntry() override;

    CmObject* clone() const override;

    // Each setter first lets go of the old value.
    void setInt(std::int32_t value);
    // Takes over the caller's reference; nothing changes when the entry holds this very object.
    void setObject(CmObject* value);
    void setDouble(double value);
    // A text value already held gets the new text in place.
    void setString(const char* text);
    // Lets go of an object or text and leaves the value 0.
    void clearValue();
    // Hands an object value with its reference to the caller (null for
    // another kind) and leaves the value 0: plain objects have one owner.
    CmObject* takeObject();

    const CmText& getKey() const { return key; }
    std::int32_t getKind() const { return kind; }
    std::int32_t getInt() const { return kind == kindInt ? intValue : 0; }
    double getDouble() const { return kind == kindDouble ? doubleValue : 0.0; }
    // Null unless the entry holds an object (or, for getString, a text).
    CmObject* getObject() const { return kind == kindObject ? object : nullptr; }
    CmString* getString() const;

    // Key, kind and value: an int32, the object or text as a shared object, or
    // 8 bytes of the double, in the stream's byte order.
    bool writeTo(FArchive* archive) const override;
    // False for an unknown kind or a damaged archive.
    bool readFrom(FArchive* archive) override;

private:
    CmText key;
    std::int32_t kind { kindInt };
    std::int32_t intValue { 0 };
    double doubleValue { 0.0 };
    // The object of an object entry or the CmString of a text entry.
    CmObject* object { nullptr };
};
