#pragma once

// Root of every framework class: type by name, copying, equality, order,
// hashing, printing, reference counting, dependents and message handling.

#include <cstdint>
#include <iosfwd>

class FArchive;
class FClass;
class FMessage;
union FClassStorage;

// The word a change notification carries: a number or an object pointer, as
// the sender and its dependents agree. Pointer-sized, so a pointer fits.
using FChangeMessage = std::intptr_t;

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
    virtual void retain() { }
    virtual int getRefCount() const { return 1; }

    // Dependents live in the global dependency table (FDependencies), not in
    // the object. An object that may have dependents, or be one, removes its
    // entries before it goes.
    virtual bool addDependent(CmObject* dependent);
    virtual bool removeDependent(CmObject* dependent);
    // Updates every dependent now, then calls changeDone.
    virtual void changed(FChangeMessage message);
    // Queues the notification; the message loop delivers it later.
    virtual void deferChanged(FChangeMessage message);
    // Called after a change has been delivered to the dependents.
    virtual void changeDone() { }
    // Called on a dependent when the object it depends on changed.
    virtual void update(CmObject* /*sender*/, FChangeMessage /*message*/) { }

    // The stored form through an object archive: an object's own fields, after
    // its parent class's. readFrom answers false when the stored form is unusable.
    virtual bool readFrom(FArchive*) { return true; }
    virtual bool writeTo(FArchive*) const { return true; }

    virtual bool initialize() { return true; }
    virtual bool isValid() const { return true; }
    // Non-zero when the message was handled.
    virtual int handleMessage(FMessage* /*message*/) { return 0; }
};

// Declares the class routines of a registered class. Put it first in the class
// body; it leaves the section public.
#define TARVEX_CLASS(X)                                                                                                \
public:                                                                                                                \
    static FClassStorage classStorage;                                                                                 \
    static const FClass* classRecord();                                                                                \
    const FClass* getClass() const override;
