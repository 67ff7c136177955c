#include "gui/dragdrop/UNativePathToUrlFilter.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FUrl.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UUrlToNativePathFilter.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(UNativePathToUrlFilter, UObjectFilter, 0)

namespace {

// Both directions between native paths and "file" URLs.
bool addUrlFilters() {
    UConverter* converter = UConverter::getCurrent();
    if (converter == nullptr) return true;
    converter->addObjectFilter(new UNativePathToUrlFilter);
    converter->addObjectFilter(new UUrlToNativePathFilter);
    return true;
}

const FInitializer urlFiltersStart(&addUrlFilters, "FUrl");

}  // namespace

bool UNativePathToUrlFilter::accepts(const CmObject* object) const {
    return object != nullptr && object->isClass("FNPath") && static_cast<const FNPath*>(object)->isAbsolute();
}

// Native paths already separate their names with '/'; a '\' is part of a
// name here and is encoded with the rest. The URL's own "/" after the host
// stands for the root, so the path loses its first '/' ("file:///home/...").
CmObject* UNativePathToUrlFilter::convert(const CmObject* object) {
    if (!accepts(object)) return nullptr;
    const CmText fullPath = static_cast<const FNPath*>(object)->fullPath();
    const char* chars = fullPath.getChars();
    if (chars[0] == FNPath::separator) ++chars;
    auto* url = new FUrl(FUrl::fileScheme, "", "");
    url->setEncodedPath(chars);
    return url;
}
