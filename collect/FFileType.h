#pragma once

// One file format: a four-character type code, file-name extensions, MIME
// types and a description for the user; the program-wide list of known
// formats and the detectors that recognise a format by a file's first bytes.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class FFileType : public CmObject {
    TARVEX_CLASS(FFileType)

    // Answers the type its bytes are in, or null when it does not know them.
    using Detector = const FFileType* (*)(const void* buffer, int length);

    FFileType() = default;
    // Any text may be null; code points to four characters or is null. The
    // extensions and MIME types are kept in lower case.
    FFileType(const char* description, const char* code, const char* extension,
              const char* alternateExtension = nullptr, const char* mimeType = nullptr,
              const char* alternateMimeType = nullptr);
    FFileType(const FFileType& other);
    FFileType& operator=(const FFileType& other);
    void assignFrom(const FFileType* other);

    CmObject* clone() const override;
    // The other object is a file type that matches this one.
    bool isEqual(const CmObject* other) const override;
    // Type code, extension, alternate extension, description; the MIME types are not stored.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // True when the two share a non-zero code or any non-empty key (see the rules in the source).
    bool matches(const FFileType* other) const;
    // A code, an extension, an alternate extension or a MIME type; the description does not count.
    bool hasType() const;

    std::int32_t getTypeCode() const { return typeCode; }
    void setTypeCode(std::int32_t code) { typeCode = code; }
    const CmText& getExtensionText() const { return extension; }
    void setExtension(const char* text);
    const CmText& getAlternateExtensionText() const { return alternateExtension; }
    void setAlternateExtension(const char* text);
    const CmText& getMimeTypeText() const { return mimeType; }
    const CmText& getAlternateMimeTypeText() const { return alternateMimeType; }
    void setMimeTypes(const char* mime, const char* alternateMime);
    const CmText& getDescriptionText() const { return description; }
    void setDescription(const char* text) { description = text; }

    // The code of four characters: the first is the least significant byte.
    static std::int32_t codeFrom(const char* characters);

    // The registered formats (copies, in registration order) and the detectors.
    // Both lists are filled at start-up by one thread and only read afterwards.
    static bool registerType(const FFileType* type);
    // The first registered type whose code, either extension or MIME type is the name.
    static const FFileType* findByName(const char* name);
    static bool addDetector(Detector detector);
    // The first detector's answer that is not null.
    static const FFileType* detect(const void* buffer, int length);
    // The empty type, for clearing a type.
    static const FFileType& empty();

private:
    std::int32_t typeCode { 0 };
    CmText extension;
    CmText alternateExtension;
    CmText mimeType;
    CmText alternateMimeType;
    CmText description;
};
