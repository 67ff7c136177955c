#pragma once

// An ordered set of objects that views exchange (a drag, the clipboard),
// which can also hand out an object converted into another class through the
// current converter's object filters.
//
// Every object a package answers stays the package's: it lives as long as
// the package, and the caller neither releases nor keeps it beyond that.

#include "collect/CmLinkedList.h"
#include "collect/FShared.h"
#include "collect/ValueArray.h"

#include <cstdint>

class FFileType;

class UDataPackage : public FShared {
    TARVEX_CLASS(UDataPackage)

    // What getObjectAt and testObject look for.
    static constexpr int kindPath { 0 };  // a path (kind of FPath)
    static constexpr int kindFile { 1 };  // a file of a file type
    static constexpr int kindObject { 2 };  // an object of a class
    static constexpr int convertedGrowStep { 10 };
    static constexpr const char* pathClassName { "FPath" };
    static constexpr const char* nativePathClassName { "FNPath" };

    UDataPackage();
    UDataPackage(const UDataPackage&) = delete;
    UDataPackage& operator=(const UDataPackage&) = delete;
    ~UDataPackage() override;

    CmObject* clone() const override { return nullptr; }

    virtual int getCount() const { return objects.getCount(); }
    // Retains and appends.
    virtual bool addObject(CmObject* object);
    // The object at the index when it is a kind of the class (any class for
    // null); null for kindFile.
    virtual CmObject* getObjectAt(int kind, int index, const FFileType* fileType, const char* className);
    // The object at the index as the class, converted when needed; null when it cannot be had.
    virtual CmObject* getObjectAs(int index, const char* className);
    // Whether getObjectAs could succeed.
    virtual bool canProvide(int index, const char* className);
    virtual bool isOfFileType(int index, const FFileType* fileType);
    virtual void removeAll();
    // Whether the object at the index (any object for an index below 0) is
    // of the kind asked for; kindPath and kindFile ask for a path.
    virtual bool testObject(int kind, int index, const FFileType* fileType, const char* className);

    // The cache of converted objects, one per index. A new object replaces
    // the index's old one, which stays alive until the package goes since a
    // caller may still use it; a null object is ignored.
    void setConverted(int index, CmObject* object);
    CmObject* getConverted(int index) const;
    // The first entry; false when the cache is empty.
    bool peekConverted(int& key, CmObject*& object) const;

    // FNPath or FPath.
    static bool isPathClass(const char* className);

protected:
    // True for some index below getCount when the test holds for it.
    bool testAnyObject(int kind, const FFileType* fileType, const char* className);

private:
    CmObject* cachedAs(int index, const char* className) const;
    CmObject* convertWithFilters(int index, const char* className);
    bool providesThroughFilters(int index, const char* className);

    CmLinkedList objects;
    ValueArray convertedObjects { 0, convertedGrowStep };
    // Converted objects that were replaced in the cache.
    CmLinkedList retiredObjects;
};
