#include "storage/FFileIterator.h"

#include "collect/FClass.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(FFileIterator, FShared, 0)

FFileIterator::FFileIterator(FNPath* folder) : folder(folder) {
    if (folder != nullptr) folder->retain();
}

FFileIterator::~FFileIterator() {
    if (folder != nullptr) folder->release();
}
