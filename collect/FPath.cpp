#include "collect/FPath.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FPath, FShared, 0)

namespace {

// The index of the dot that starts the name's extension, or -1.
int extensionDot(const CmText& name) {
    const int dot = name.rfindChar('.');
    if (dot < 0 || name.getLength() - dot - 1 > FPath::maxExtensionLength) return -1;
    return dot;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

FPath::FPath(const FPath& other) : FShared(other) {
    assignFrom(&other);
}

FPath& FPath::operator=(const FPath& other) {
    assignFrom(&other);
    return *this;
}

void FPath::assignFrom(const FPath* other) {
    if (other == this) return;
    name = other->name;
    fileType = other->fileType;
}

CmObject* FPath::clone() const {
    return new FPath(*this);
}

bool FPath::isEqual(const CmObject* other) const {
    return other != nullptr && other->isKindOf("FPath") && name == static_cast<const FPath*>(other)->name;
}

bool FPath::readFrom(FArchive* archive) {
    archive->readText(name);
    return archive->readContents(&fileType);
}

bool FPath::writeTo(FArchive* archive) const {
    const bool written = archive->writeText(name);
    return archive->writeContents(&fileType) && written;
}

bool FPath::getExtension(CmText& text) const {
    const int dot = extensionDot(name);
    if (dot < 0) return false;
    text = name.substring(dot + 1);
    return true;
}

bool FPath::getBaseName(CmText& text) const {
    const int dot = extensionDot(name);
    text = dot < 0 ? name : name.substring(0, dot);
    return true;
}

const FFileType& FPath::getFileType() {
    if (fileType.hasType()) return fileType;
    CmText extension;
    const bool hasExtension = getExtension(extension);
    if (hasExtension) {
        if (const FFileType* registered = FFileType::findByName(extension.getChars())) {
            fileType = *registered;
            return fileType;
        }
    }
    char sample[sampleLength];
    const int length = readSample(sample, sampleLength);
    if (length > 0) {
        if (const FFileType* detected = FFileType::detect(sample, length)) {
            fileType = *detected;
            return fileType;
        }
    }
    if (hasExtension) {
        fileType.setExtension(extension.getChars());
        fileType.setAlternateExtension(extension.getChars());
    }
    return fileType;
}

void FPath::setFileType(const FFileType* type) {
    fileType = type ? *type : FFileType::empty();
}

// A dot in the first place starts a hidden name, not an extension. The result
// stays within one file name of this system; a type without an extension
// leaves the name without a dot.
void FPath::applyTypeExtension(bool stripOldExtension) {
    if (stripOldExtension && name.getLength() > 1) {
        const int dot = name.rfindChar('.');
        if (dot > 0) name.erase(dot);
    }
    const CmText& extension = fileType.getExtensionText();
    if (extension.isEmpty()) return;
    cutText(name, maxNameLength - 1 - extension.getLength());
    name.append(".");
    name.appendCopy(extension);
}

void FPath::cutText(CmText& text, int maxBytes) {
    if (maxBytes < 0) maxBytes = 0;
    if (text.getLength() <= maxBytes) return;
    int end = maxBytes;
    while (end > 0 && isContinuationByte(text.getChars()[end])) --end;
    text.erase(end);
}
