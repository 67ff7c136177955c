#pragma once

// A message between objects: an id (a number or the hash of a name) and a list
// of named attributes carrying numbers or objects. Shared: whoever keeps it
// retains it, and the messenger releases what it delivered.

#include "collect/CmLinkedList.h"
#include "collect/FShared.h"

#include <cstdint>

class FMessageAttribute;

class FMessage : public FShared {
    TARVEX_CLASS(FMessage)

    FMessage();
    explicit FMessage(const char* name);
    explicit FMessage(std::int32_t number);
    // The same id; each attribute copied with its key and value, and an object
    // attribute of the copy refers to the same object without owning it.
    FMessage(const FMessage& other);
    FMessage& operator=(const FMessage&) = delete;

    // The id of a name: h = c + 4 * h + 5000 for each character taken as a
    // signed byte, wrapping at 32 bits; 0 for an empty name or none.
    static std::int32_t hashName(const char* name);

    CmObject* clone() const override;

    std::int32_t getId() const { return id; }
    bool isNamed(const char* name) const { return id == hashName(name); }
    bool isId(std::int32_t number) const { return id == number; }

    // Each appends behind any attribute of the same name, which the getters
    // keep finding first.
    bool addIntAttribute(const char* name, std::int32_t value);
    bool addFloatAttribute(const char* name, float value);
    // An owned object is destroyed with its attribute.
    bool addObjectAttribute(const char* name, CmObject* object, bool owned);

    // The first attribute of the name; 0, 0.0 or null when there is none.
    std::int32_t getIntAttribute(const char* name) const;
    float getFloatAttribute(const char* name) const;
    CmObject* getObjectAttribute(const char* name) const;
    // Deletes the first attribute of the name (and the object it owns).
    bool removeAttribute(const char* name);

private:
    FMessageAttribute* findAttribute(const char* name) const;
    bool append(std::int32_t key, std::intptr_t value, bool owned);

    std::int32_t id { 0 };
    CmLinkedList attributes;
};
