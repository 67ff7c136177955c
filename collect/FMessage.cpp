#include "collect/FMessage.h"

#include "collect/CmChainIterator.h"
#include "collect/FClass.h"
#include "collect/FMessageAttribute.h"

#include <bit>
#include <new>

TARVEX_DEFINE_CLASS(FMessage, FShared, 0)

FMessage::FMessage() {
    attributes.setOwnership(CmContainer::Ownership::owns);
}

FMessage::FMessage(const char* name) : FMessage() {
    id = hashName(name);
}

FMessage::FMessage(std::int32_t number) : FMessage() {
    id = number;
}

// The list's copy in mode owns clones every attribute.
FMessage::FMessage(const FMessage& other) : FShared(other), id(other.id), attributes(other.attributes) {
}

std::int32_t FMessage::hashName(const char* name) {
    std::uint32_t hash = 0;
    for (const char* at = name; at != nullptr && *at != '\0'; ++at) {
        const auto character = static_cast<std::int32_t>(static_cast<signed char>(*at));
        hash = static_cast<std::uint32_t>(character) + 4u * hash + 5000u;
    }
    return static_cast<std::int32_t>(hash);
}

CmObject* FMessage::clone() const {
    return new (std::nothrow) FMessage(*this);
}

bool FMessage::addIntAttribute(const char* name, std::int32_t value) {
    return append(hashName(name), value, false);
}

bool FMessage::addFloatAttribute(const char* name, float value) {
    return append(hashName(name), std::bit_cast<std::int32_t>(value), false);
}

bool FMessage::addObjectAttribute(const char* name, CmObject* object, bool owned) {
    return append(hashName(name), reinterpret_cast<std::intptr_t>(object), owned);
}

std::int32_t FMessage::getIntAttribute(const char* name) const {
    const FMessageAttribute* attribute = findAttribute(name);
    return attribute ? static_cast<std::int32_t>(attribute->getValue()) : 0;
}

float FMessage::getFloatAttribute(const char* name) const {
    const FMessageAttribute* attribute = findAttribute(name);
    return attribute ? std::bit_cast<float>(static_cast<std::int32_t>(attribute->getValue())) : 0.0f;
}

CmObject* FMessage::getObjectAttribute(const char* name) const {
    const FMessageAttribute* attribute = findAttribute(name);
    return attribute ? reinterpret_cast<CmObject*>(attribute->getValue()) : nullptr;
}

bool FMessage::removeAttribute(const char* name) {
    FMessageAttribute* attribute = findAttribute(name);
    return attribute != nullptr && attributes.remove(attribute);
}

FMessageAttribute* FMessage::findAttribute(const char* name) const {
    const std::int32_t key = hashName(name);
    for (CmLinkedListIterator walk(&attributes); !walk.isDone(); walk.next()) {
        auto* attribute = static_cast<FMessageAttribute*>(walk.current());
        if (attribute->getKey() == key) return attribute;
    }
    return nullptr;
}

bool FMessage::append(std::int32_t key, std::intptr_t value, bool owned) {
    auto* attribute = new (std::nothrow) FMessageAttribute(key, value, owned);
    return attribute != nullptr && attributes.append(attribute);
}
