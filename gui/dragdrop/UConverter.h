#pragma once

// The program's registry of format translators: the file filters that read
// and write objects in file formats and the object filters that turn objects
// into objects of other classes. Import, export, the clipboard and drag and
// drop go through the current converter.

#include "collect/CmLinkedList.h"

#include <memory>

class CmIterator;
class FFileType;
class FStream;
class UFileFilter;
class UObjectFilter;

class UConverter : public CmObject {
    TARVEX_CLASS(UConverter)

    // Becomes the current converter.
    UConverter();
    UConverter(const UConverter&) = delete;
    UConverter& operator=(const UConverter&) = delete;
    // Releases every filter it holds.
    ~UConverter() override;

    // The converter of the program; the last one made that still exists.
    static UConverter* getCurrent() { return current; }

    CmObject* clone() const override { return nullptr; }

    // The converter takes over the caller's reference; removing hands it back.
    bool addFileFilter(UFileFilter* filter);
    bool removeFileFilter(UFileFilter* filter);
    std::unique_ptr<CmIterator> createFileFilterIterator() const;
    bool addObjectFilter(UObjectFilter* filter);
    bool removeObjectFilter(UObjectFilter* filter);
    std::unique_ptr<CmIterator> createObjectConverterIterator() const;

    // A new list (owning its FFileType copies) of the types the object can be
    // written as, filters for its parent classes included; null when none.
    CmLinkedList* getExportTypes(const CmObject* object) const;
    // Writes the object in the stream's content type.
    bool writeObject(const CmObject* object, FStream* stream) const;
    // A new object of the class read from the stream in its content type; null on failure.
    CmObject* readObject(FStream* stream, const char* className) const;
    // A null type: any type.
    bool canWriteObject(const CmObject* object, const FFileType* type) const;
    bool canReadObject(const FFileType* type, const char* className) const;

    UObjectFilter* findObjectFilter(const CmObject* object, const char* className) const;
    bool canConvert(const CmObject* object, const char* className) const;
    // A new object of a kind of the class made from the object; null when no filter does it.
    CmObject* convert(const CmObject* object, const char* className) const;

    // The first filter that accepts the object (any object when null) and
    // whose type matches the type (any type when null).
    UFileFilter* findFileFilter(const CmObject* object, const FFileType* type) const;
    // The first filter of exactly that class (case-sensitive) whose type
    // matches; either may be null, not both.
    UFileFilter* findFileFilterByClass(const char* className, const FFileType* type) const;

private:
    bool qualifiesForConversion(UObjectFilter* filter, const CmObject* object, const char* className) const;

    static inline UConverter* current { nullptr };

    CmLinkedList objectFilters;
    CmLinkedList fileFilters;
};
