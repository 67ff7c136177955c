#pragma once

// Root of every framework class: type by name, copying, equality, order,
// hashing, printing and reference counting.

#include <iosfwd>

class FArchive;
class FClass;
union FClassStorage;

class CmObject {
public:
    CmObject() = default;
    CmObject(const CmObject&) = default;
    CmObject& operator=(const CmObject&) { return *this; }  // the root part holds nothing to copy
    virtual ~CmObject() = default;

    static FClassStorage classStorage;
    static const FClass* classRecord();

    // Run-time type, answered through the class record (FClass).
    virtual const FClass* getClass() const;
    virtual bool isClass(const char* name) const;
    virtual const char* getClassName() const;
    virtual bool isKindOf(const char* name) const;

    // A new object that copies this one; null where the class cannot be copied.
    virtual CmObject* clone() const;
    // Deleting destructor through the object's own class.
    void destroy() { delete this; }

    virtual bool isEqual(const CmObject* other) const;
    virtual int compare(const CmObject* other) const;
    virtual int hash(int modulus) const;
    virtual void printOn(std::ostream& out) const;

    // Plain objects have one owner: release deletes, retain does nothing.
    // Shared kinds (FShared, FThreadShared) count references instead.
    virtual int release();
    virtual void retain() {}
    virtual int getRefCount() const { return 1; }

    // The stored form through an object archive: an object's own fields, after
    // its parent class's. readFrom answers false when the stored form is unusable.
    virtual bool readFrom(FArchive*) { return true; }
    virtual bool writeTo(FArchive*) const { return true; }

    virtual bool initialize() { return true; }
    virtual bool isValid() const { return true; }
};

// Declares the class routines of a registered class. Put it first in the class
// body; it leaves the section public.
#define TARVEX_CLASS(X)                                \
public:                                                \
    static FClassStorage classStorage;                 \
    static const FClass* classRecord();                \
    const FClass* getClass() const override;
