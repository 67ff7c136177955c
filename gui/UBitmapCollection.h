#pragma once

// Several bitmaps and a current one, for controls that show one of several pictures.

#include "collect/FShared.h"

#include <vector>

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
    // The collection keeps a reference of its own.
    void add(UBitmap* bitmap);
    // The entry becomes current; none when the index is out of range.
    void select(int index);
    UBitmap* getBitmap(int index) const;
    UBitmap* getCurrent() const { return current; }
    int getCount() const { return static_cast<int>(bitmaps.size()); }

private:
    std::vector<UBitmap*> bitmaps;
    UBitmap* current { nullptr };
};
