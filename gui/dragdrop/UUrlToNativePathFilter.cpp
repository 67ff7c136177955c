#include "gui/dragdrop/UUrlToNativePathFilter.h"

#include "collect/FClass.h"
#include "collect/FUrl.h"
#include "storage/FNPath.h"

#include <strings.h>

TARVEX_DEFINE_CLASS(UUrlToNativePathFilter, UObjectFilter, 0)

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLocalHost(const CmText& host) {
    return host.isEmpty() || strcasecmp(host.getChars(), UUrlToNativePathFilter::localHost) == 0;
}

// The native full path of the URL's path; false when it does not decode or
// is longer than a path may be.
bool nativeText(const FUrl* url, CmText& text) {
    CmText decoded;
    if (!FUrl::decodePath(url->getPath().getChars(), decoded)) return false;
    const char* chars = decoded.getChars();
    const bool drive = isLetter(chars[0]) && chars[1] == ':';
    text = drive ? CmText() : CmText("/");
    text.appendCopy(decoded);
    return text.getLength() <= FNPath::maxPathLength;
}

}  // namespace

bool UUrlToNativePathFilter::accepts(const CmObject* object) const {
    if (object == nullptr || !object->isKindOf("FUrl")) return false;
    const auto* url = static_cast<const FUrl*>(object);
    CmText text;
    return url->getScheme() == FUrl::fileScheme && isLocalHost(url->getHost()) && nativeText(url, text);
}

CmObject* UUrlToNativePathFilter::convert(const CmObject* object) {
    if (!accepts(object)) return nullptr;
    CmText text;
    nativeText(static_cast<const FUrl*>(object), text);
    return new FNPath(text.getChars(), FNPath::fileKind);
}
