#pragma once

// The built-in file filter of plain text: a CmString's characters as the
// bytes of a text file.

#include "gui/dragdrop/UFileFilter.h"

class UTextFilter : public UFileFilter {
    TARVEX_CLASS(UTextFilter)

    static constexpr const char* textClassName { "CmString" };
    // The plain text type.
    static constexpr const char* typeDescription { "Text File" };
    static constexpr const char* typeCode { "TEXT" };
    static constexpr const char* typeExtension { "txt" };
    static constexpr const char* typeMime { "text/plain" };
    // Bytes read at a time.
    static constexpr int readChunkSize { 255 };

    UTextFilter();
    UTextFilter(const UTextFilter& other) = default;

    CmObject* clone() const override { return new UTextFilter(*this); }

    // Appends the stream's bytes up to its end to the string.
    bool read(CmObject* object) override;
    bool canRead() const override { return true; }
    // The string's characters without a closing zero byte.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }

    // The program's plain text type.
    static const FFileType& getTextFileType();
};
