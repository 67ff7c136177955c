#pragma once

// Several bitmaps and a current one, for controls that show one of several pictures.

#include "collect/CmArray.h"
#include "collect/FShared.h"

class UBitmap;
class UResLoader;

class UBitmapCollection : public FShared {
    TARVEX_CLASS(UBitmapCollection)

    UBitmapCollection() = default;
    // count resource bitmaps with consecutive ids from firstId.
    UBitmapCollection(int firstId, int count, UResLoader* loader);
    // Resource bitmaps of a list of ids ended by 0.
    UBitmapCollection(const int* ids, UResLoader* loader);
    explicit UBitmapCollection(UBitmap* bitmap);
    UBitmapCollection(const UBitmapCollection&) = delete;
    UBitmapCollection& operator=(const UBitmapCollection&) = delete;
    // Releases every entry.
    ~UBitmapCollection() override;

    CmObject* clone() const override { return nullptr; }

    void addResource(int id, UResLoader* loader);
    // The collection takes over the caller's reference.
    void add(UBitmap* bitmap);
    // The entry becomes current; none when the index is out of range.
    void select(int index);
    UBitmap* getBitmap(int index) const;
    UBitmap* getCurrent() const { return current; }
    int getCount() const { return bitmaps.getCount(); }

private:
    static constexpr int initialCapacity { 5 };
    static constexpr int growStep { 5 };

    CmArray bitmaps { initialCapacity, growStep };
    UBitmap* current { nullptr };
};
