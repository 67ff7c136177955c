#include "gui/dragdrop/UDataPackage.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/ValueIterator.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UObjectFilter.h"

#include <cstdint>
#include <cstring>

TARVEX_DEFINE_CLASS(UDataPackage, FShared, 0)

namespace {

CmObject* objectOf(const ValueItem* item) {
    return reinterpret_cast<CmObject*>(item->second);
}

// The registered class of the filter's result is a kind of the class.
bool resultIsKindOf(const UObjectFilter* filter, const char* className) {
    const FClass* result = FClassRegistry::findClass(filter->getTargetClassName().getChars());
    return result && className && result->describesKindOf(className);
}

}  // namespace

UDataPackage::UDataPackage() {
    objects.setOwnership(CmContainer::Ownership::shares);
    retiredObjects.setOwnership(CmContainer::Ownership::owns);
}

UDataPackage::~UDataPackage() {
    for (int i = 0; i < convertedObjects.getCount(); ++i) objectOf(convertedObjects.at(i))->release();
}

bool UDataPackage::isPathClass(const char* className) {
    return className &&
           (std::strcmp(className, nativePathClassName) == 0 || std::strcmp(className, pathClassName) == 0);
}

bool UDataPackage::addObject(CmObject* object) {
    return objects.add(object);
}

void UDataPackage::removeAll() {
    objects.removeAll();
}

CmObject* UDataPackage::getObjectAt(int kind, int index, const FFileType*, const char* className) {
    if (kind == kindFile) return nullptr;
    CmObject* object = objects.at(index);
    if (!object || (className && !object->isKindOf(className))) return nullptr;
    return object;
}

bool UDataPackage::testAnyObject(int kind, const FFileType* fileType, const char* className) {
    for (int i = 0; i < getCount(); ++i) {
        if (testObject(kind, i, fileType, className)) return true;
    }
    return false;
}

bool UDataPackage::testObject(int kind, int index, const FFileType* fileType, const char* className) {
    if (index < 0) return testAnyObject(kind, fileType, className);
    const CmObject* object = objects.at(index);
    if (!object) return false;
    switch (kind) {
    case kindPath:
    case kindFile: return object->isKindOf(pathClassName);
    case kindObject: return className && object->isKindOf(className);
    default: return false;
    }
}

bool UDataPackage::isOfFileType(int index, const FFileType* fileType) {
    return testObject(kindFile, index, fileType, nullptr);
}

CmObject* UDataPackage::getObjectAs(int index, const char* className) {
    if (CmObject* object = getObjectAt(kindObject, index, nullptr, className)) return object;
    if (CmObject* cached = cachedAs(index, className)) return cached;
    return convertWithFilters(index, className);
}

// Only the index's entry counts, and a native path answers only for a
// native path.
CmObject* UDataPackage::cachedAs(int index, const char* className) const {
    CmObject* cached = getConverted(index);
    if (!cached || !className || !cached->isKindOf(className)) return nullptr;
    const bool wantsNativePath = std::strcmp(className, nativePathClassName) == 0;
    return wantsNativePath == cached->isKindOf(nativePathClassName) ? cached : nullptr;
}

CmObject* UDataPackage::convertWithFilters(int index, const char* className) {
    const UConverter* converter = UConverter::getCurrent();
    if (!converter) return nullptr;
    for (auto it = converter->createObjectConverterIterator(); !it->isDone();) {
        auto* filter = static_cast<UObjectFilter*>(it->next());
        const char* source = filter->getSourceClassName().getChars();
        if (!resultIsKindOf(filter, className) || !testObject(kindObject, index, nullptr, source)) continue;
        CmObject* original = getObjectAt(kindObject, index, nullptr, source);
        if (!original || !filter->accepts(original)) continue;
        if (CmObject* result = filter->convert(original)) {
            setConverted(index, result);
            return result;
        }
    }
    return nullptr;
}

bool UDataPackage::canProvide(int index, const char* className) {
    return testObject(kindObject, index, nullptr, className) || providesThroughFilters(index, className);
}

bool UDataPackage::providesThroughFilters(int index, const char* className) {
    const UConverter* converter = UConverter::getCurrent();
    if (!converter) return false;
    for (auto it = converter->createObjectConverterIterator(); !it->isDone();) {
        auto* filter = static_cast<UObjectFilter*>(it->next());
        if (!resultIsKindOf(filter, className)) continue;
        const char* source = filter->getSourceClassName().getChars();
        if (isPathClass(source)) {
            const CmObject* path = getObjectAs(index, source);
            if (path && filter->accepts(path)) return true;
        } else if (testObject(kindObject, index, nullptr, source)) {
            return true;
        }
    }
    return false;
}

void UDataPackage::setConverted(int index, CmObject* object) {
    if (!object) return;
    const ValueItem probe { index + 1, 0 };
    if (ValueItem* old = convertedObjects.find(probe); old != convertedObjects.getNullItem()) {
        retiredObjects.add(objectOf(old));
        convertedObjects.removeValue(probe);
    }
    convertedObjects.append({ index + 1, reinterpret_cast<std::intptr_t>(object) });
}

CmObject* UDataPackage::getConverted(int index) const {
    const ValueItem* item = convertedObjects.find({ index + 1, 0 });
    return item == convertedObjects.getNullItem() ? nullptr : objectOf(item);
}

bool UDataPackage::peekConverted(int& key, CmObject*& object) const {
    if (convertedObjects.isEmpty()) return false;
    const ValueItem* first = convertedObjects.at(0);
    key = static_cast<int>(first->first);
    object = objectOf(first);
    return true;
}
