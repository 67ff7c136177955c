#include "collect/FFileType.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"
#include "collect/FStream.h"

#include <cstring>
#include <deque>
#include <vector>

TARVEX_DEFINE_CLASS(FFileType, CmObject, 0)

namespace {

constexpr int codeLength = 4;

struct Registry {
    std::deque<FFileType> types;  // stays in place as it grows: lookups hand out addresses
    std::vector<FFileType::Detector> detectors;
};

Registry& registry() {
    return *FGlobalInstance<Registry>::get();
}

// Only A to Z change: keys in other scripts stay as they were written.
CmText lowerCased(const char* text) {
    CmText result(text);
    const int length = result.getLength();
    for (int i = 0; i < length; ++i) {
        const char c = result.getChars()[i];
        if (c >= 'A' && c <= 'Z') result.replaceFilled(i, 1, static_cast<char>(c - 'A' + 'a'), 1);
    }
    return result;
}

bool sameKey(const CmText& a, const CmText& b) {
    return !a.isEmpty() && !b.isEmpty() && a == b;
}

}  // namespace

FFileType::FFileType(const char* description, const char* code, const char* extension, const char* alternateExtension,
                     const char* mimeType, const char* alternateMimeType)
    : typeCode(codeFrom(code)),
      extension(lowerCased(extension)),
      alternateExtension(lowerCased(alternateExtension)),
      mimeType(lowerCased(mimeType)),
      alternateMimeType(lowerCased(alternateMimeType)),
      description(description) {
}

FFileType::FFileType(const FFileType& other) : CmObject(other) {
    assignFrom(&other);
}

FFileType& FFileType::operator=(const FFileType& other) {
    assignFrom(&other);
    return *this;
}

void FFileType::assignFrom(const FFileType* other) {
    if (other == this) return;
    typeCode = other->typeCode;
    extension = other->extension;
    alternateExtension = other->alternateExtension;
    mimeType = other->mimeType;
    alternateMimeType = other->alternateMimeType;
    description = other->description;
}

CmObject* FFileType::clone() const {
    return new FFileType(*this);
}

bool FFileType::isEqual(const CmObject* other) const {
    return other != nullptr && other->isKindOf("FFileType") && matches(static_cast<const FFileType*>(other));
}

bool FFileType::readFrom(FArchive* archive) {
    archive->getStream()->readInt32(typeCode);
    archive->readText(extension);
    archive->readText(alternateExtension);
    archive->readText(description);
    return true;
}

bool FFileType::writeTo(FArchive* archive) const {
    bool written = archive->getStream()->writeInt32(typeCode);
    written = archive->writeText(extension) && written;
    written = archive->writeText(alternateExtension) && written;
    return archive->writeText(description) && written;
}

// Two different non-zero codes do not keep the texts from matching, and the
// description never takes part.
bool FFileType::matches(const FFileType* other) const {
    if (other == nullptr) return false;
    return (typeCode != 0 && typeCode == other->typeCode) || sameKey(extension, other->extension) ||
           sameKey(alternateExtension, other->alternateExtension) || sameKey(mimeType, other->mimeType) ||
           sameKey(alternateMimeType, other->alternateMimeType) || sameKey(mimeType, other->alternateMimeType) ||
           sameKey(alternateMimeType, other->mimeType);
}

bool FFileType::hasType() const {
    return typeCode != 0 || !extension.isEmpty() || !alternateExtension.isEmpty() || !mimeType.isEmpty();
}

void FFileType::setExtension(const char* text) {
    extension = lowerCased(text);
}

void FFileType::setAlternateExtension(const char* text) {
    alternateExtension = lowerCased(text);
}

void FFileType::setMimeTypes(const char* mime, const char* alternateMime) {
    mimeType = lowerCased(mime);
    alternateMimeType = lowerCased(alternateMime);
}

// The characters' bytes in memory order read as one number; a shorter text is
// padded with zero bytes.
std::int32_t FFileType::codeFrom(const char* characters) {
    if (characters == nullptr) return 0;
    unsigned char bytes[codeLength] = {};
    for (int i = 0; i < codeLength && characters[i] != '\0'; ++i) bytes[i] = static_cast<unsigned char>(characters[i]);
    std::uint32_t code = 0;
    for (int i = codeLength - 1; i >= 0; --i) code = (code << 8) | bytes[i];
    return static_cast<std::int32_t>(code);
}

bool FFileType::registerType(const FFileType* type) {
    if (type == nullptr) return false;
    registry().types.push_back(*type);
    return true;
}

const FFileType* FFileType::findByName(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    FFileType probe;
    probe.typeCode = codeFrom(name);
    probe.extension = lowerCased(name);
    probe.alternateExtension = probe.extension;
    probe.mimeType = probe.extension;
    for (const FFileType& type : registry().types)
        if (type.matches(&probe)) return &type;
    return nullptr;
}

bool FFileType::addDetector(Detector detector) {
    if (detector == nullptr) return false;
    registry().detectors.push_back(detector);
    return true;
}

const FFileType* FFileType::detect(const void* buffer, int length) {
    if (buffer == nullptr || length <= 0) return nullptr;
    for (Detector detector : registry().detectors)
        if (const FFileType* type = detector(buffer, length)) return type;
    return nullptr;
}

const FFileType& FFileType::empty() {
    static const FFileType none;
    return none;
}
