#include "gui/UBitmapCollection.h"

#include "collect/FClass.h"
#include "gui/UBitmapResource.h"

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

UBitmapCollection::~UBitmapCollection() {
    for (UBitmap* bitmap : bitmaps) bitmap->release();
}

void UBitmapCollection::addResource(int id, UResLoader* loader) { bitmaps.push_back(new UBitmapResource(id, loader)); }

void UBitmapCollection::add(UBitmap* bitmap) {
    if (!bitmap) return;
    bitmap->retain();
    bitmaps.push_back(bitmap);
}

void UBitmapCollection::select(int index) { current = getBitmap(index); }

UBitmap* UBitmapCollection::getBitmap(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return bitmaps[static_cast<std::size_t>(index)];
}
