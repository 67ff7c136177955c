#pragma once

// The class record of one registered class: name, parent record, factory,
// instance size and archive version.

#include "collect/CmObject.h"

#include <cstdint>
#include <new>
#include <type_traits>

class FClass : public CmObject {
    TARVEX_CLASS(FClass)

    using Factory = CmObject* (*)();

    constexpr FClass() = default;
    constexpr FClass(const char* name, const FClass* parent, Factory factory, std::uint16_t instanceSize,
                     std::uint16_t version)
        : name(name), parent(parent), instanceSize(instanceSize), version(version), factory(factory) { }

    // Adds a record to the global registry, creating the registry on first use.
    // Names are not checked for duplicates: every class name is unique.
    static void registerClass(const FClass& record);

    const char* getName() const { return name; }
    const FClass* getParent() const { return parent; }
    std::uint16_t getInstanceSize() const { return instanceSize; }
    std::uint16_t getVersion() const { return version; }
    Factory getFactory() const { return factory; }

    // True when the described class or one of its ancestors has this exact name.
    bool describesKindOf(const char* className) const;

    // The class operations answer for the class this record describes.
    bool isClass(const char* className) const override;
    const char* getClassName() const override;
    bool isKindOf(const char* className) const override;
    CmObject* clone() const override;
    int compare(const CmObject* other) const override;

private:
    const char* name { "" };
    const FClass* parent { nullptr };
    std::uint16_t instanceSize { 0 };
    std::uint16_t version { 0 };
    Factory factory { nullptr };
};

// Storage of a class record that is built at compile time and never torn down,
// so type tests stay valid while other static objects are destroyed at exit.
union FClassStorage {
    FClass record;
    constexpr FClassStorage(const char* name, const FClass* parent, FClass::Factory factory, std::uint16_t instanceSize,
                            std::uint16_t version)
        : record(name, parent, factory, instanceSize, version) { }
    ~FClassStorage() { }
};

// Registers one record while the program loads.
struct FClassRegistrar {
    explicit FClassRegistrar(const FClass& record) { FClass::registerClass(record); }
};

template <class X>
CmObject* tarvexNewInstance() {
    return new (std::nothrow) X;
}

#define TARVEX_CLASS_STORAGE(X, PARENT, VERSION, FACTORY)                                                              \
    static_assert(sizeof(X) <= 0xFFFF, "instance size is stored in 16 bits");                                          \
    constinit FClassStorage X::classStorage { #X, &PARENT::classStorage.record, FACTORY,                               \
                                              static_cast<std::uint16_t>(sizeof(X)), VERSION };                        \
    [[maybe_unused]] const FClass* X::classRecord() {                                                                  \
        return &classStorage.record;                                                                                   \
    }                                                                                                                  \
    const FClass* X::getClass() const {                                                                                \
        return &classStorage.record;                                                                                   \
    }                                                                                                                  \
    static const FClassRegistrar tarvexRegistrar_##X { X::classStorage.record };

// Defines and registers the record of class X (in X's source file).
#define TARVEX_DEFINE_CLASS(X, PARENT, VERSION) TARVEX_CLASS_STORAGE(X, PARENT, VERSION, &tarvexNewInstance<X>)

// The same for a class that is never created by name (abstract classes among them).
#define TARVEX_DEFINE_CLASS_NO_FACTORY(X, PARENT, VERSION) TARVEX_CLASS_STORAGE(X, PARENT, VERSION, nullptr)
