#include "gui/dragdrop/UConverter.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "gui/dragdrop/UFileFilter.h"
#include "gui/dragdrop/UObjectFilter.h"
#include "gui/dragdrop/UTextFilter.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UConverter, CmObject, 0)

namespace {

// The program's converter lives from static initialisation to the exit.
UConverter programConverter;

bool addTextFilter() {
    if (UConverter* converter = UConverter::getCurrent()) converter->addFileFilter(new UTextFilter);
    return true;
}

const FInitializer textFilterStart(&addTextFilter, "UConverter");

}  // namespace

UConverter::UConverter() {
    current = this;
}

UConverter::~UConverter() {
    objectFilters.setOwnership(CmContainer::Ownership::owns);
    fileFilters.setOwnership(CmContainer::Ownership::owns);
    if (current == this) current = nullptr;
}

bool UConverter::addFileFilter(UFileFilter* filter) {
    return fileFilters.add(filter);
}

bool UConverter::removeFileFilter(UFileFilter* filter) {
    return fileFilters.removeObject(filter);
}

std::unique_ptr<CmIterator> UConverter::createFileFilterIterator() const {
    return fileFilters.createIterator();
}

bool UConverter::addObjectFilter(UObjectFilter* filter) {
    return objectFilters.add(filter);
}

bool UConverter::removeObjectFilter(UObjectFilter* filter) {
    return objectFilters.removeObject(filter);
}

std::unique_ptr<CmIterator> UConverter::createObjectConverterIterator() const {
    return objectFilters.createIterator();
}

UFileFilter* UConverter::findFileFilter(const CmObject* object, const FFileType* type) const {
    for (auto it = fileFilters.createIterator(); !it->isDone();) {
        auto* filter = static_cast<UFileFilter*>(it->next());
        if (object && !filter->accepts(object)) continue;
        if (type && !filter->getFileType().matches(type)) continue;
        return filter;
    }
    return nullptr;
}

UFileFilter* UConverter::findFileFilterByClass(const char* className, const FFileType* type) const {
    if (!className && !type) return nullptr;
    for (auto it = fileFilters.createIterator(); !it->isDone();) {
        auto* filter = static_cast<UFileFilter*>(it->next());
        if (className && std::strcmp(filter->getFilterClassName().getChars(), className) != 0) continue;
        if (type && !filter->getFileType().matches(type)) continue;
        return filter;
    }
    return nullptr;
}

CmLinkedList* UConverter::getExportTypes(const CmObject* object) const {
    if (!object) return nullptr;
    auto* types = new CmLinkedList;
    types->setOwnership(CmContainer::Ownership::owns);
    for (auto it = fileFilters.createIterator(); !it->isDone();) {
        auto* filter = static_cast<UFileFilter*>(it->next());
        if (!filter->canWrite() || !object->isKindOf(filter->getFilterClassName().getChars())) continue;
        if (!types->containsEqual(&filter->getFileType())) types->add(filter->getFileType().clone());
    }
    if (types->isEmpty()) {
        types->release();
        return nullptr;
    }
    return types;
}

bool UConverter::writeObject(const CmObject* object, FStream* stream) const {
    if (!object || !stream) return false;
    UFileFilter* filter = findFileFilter(object, &stream->getContentType());
    if (!filter || !filter->canWrite()) return false;
    filter->setStream(stream);
    const bool written = filter->write(object);
    filter->setStream(nullptr);
    return written;
}

CmObject* UConverter::readObject(FStream* stream, const char* className) const {
    if (!stream || !className) return nullptr;
    UFileFilter* filter = findFileFilterByClass(className, &stream->getContentType());
    CmObject* object = FClassRegistry::newInstance(className);
    if (!object) return nullptr;
    if (filter && filter->canRead()) {
        filter->setStream(stream);
        const bool read = filter->read(object);
        filter->setStream(nullptr);
        if (read) return object;
    }
    object->release();
    return nullptr;
}

bool UConverter::canWriteObject(const CmObject* object, const FFileType* type) const {
    const UFileFilter* filter = findFileFilter(object, type);
    return filter && filter->canWrite();
}

bool UConverter::canReadObject(const FFileType* type, const char* className) const {
    const UFileFilter* filter = findFileFilterByClass(className, type);
    return filter && filter->canRead();
}

bool UConverter::qualifiesForConversion(UObjectFilter* filter, const CmObject* object, const char* className) const {
    if (!object->isClass(filter->getSourceClassName().getChars())) return false;
    const FClass* target = FClassRegistry::findClass(filter->getTargetClassName().getChars());
    return target && className && target->describesKindOf(className) && filter->accepts(object);
}

UObjectFilter* UConverter::findObjectFilter(const CmObject* object, const char* className) const {
    if (!object) return nullptr;
    for (auto it = objectFilters.createIterator(); !it->isDone();) {
        auto* filter = static_cast<UObjectFilter*>(it->next());
        if (qualifiesForConversion(filter, object, className)) return filter;
    }
    return nullptr;
}

bool UConverter::canConvert(const CmObject* object, const char* className) const {
    return findObjectFilter(object, className) != nullptr;
}

CmObject* UConverter::convert(const CmObject* object, const char* className) const {
    if (!object) return nullptr;
    for (auto it = objectFilters.createIterator(); !it->isDone();) {
        auto* filter = static_cast<UObjectFilter*>(it->next());
        if (!qualifiesForConversion(filter, object, className)) continue;
        if (CmObject* converted = filter->convert(object)) return converted;
    }
    return nullptr;
}
