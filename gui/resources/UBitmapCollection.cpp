#include "gui/resources/UBitmapCollection.h"

#include "collect/FClass.h"
#include "gui/resources/UBitmapResource.h"

TARVEX_DEFINE_CLASS(UBitmapCollection, FShared, 0)

UBitmapCollection::UBitmapCollection(int firstId, int count, UResLoader* loader) {
    for (int i = 0; i < count; ++i) addResource(firstId + i, loader);
    select(0);
}

UBitmapCollection::UBitmapCollection(const int* ids, UResLoader* loader) {
    for (; ids && *ids != 0; ++ids) addResource(*ids, loader);
    select(0);
}

UBitmapCollection::UBitmapCollection(UBitmap* bitmap) {
    add(bitmap);
    select(0);
}

// The array releases its entries when it owns them.
UBitmapCollection::~UBitmapCollection() {
    bitmaps.setOwnership(CmContainer::Ownership::owns);
}

void UBitmapCollection::addResource(int id, UResLoader* loader) {
    bitmaps.add(new UBitmapResource(id, loader));
}

void UBitmapCollection::add(UBitmap* bitmap) {
    bitmaps.add(bitmap);
}

void UBitmapCollection::select(int index) {
    current = getBitmap(index);
}

UBitmap* UBitmapCollection::getBitmap(int index) const {
    return static_cast<UBitmap*>(bitmaps.at(index));
}
