#include "storage/FAutoSaver.h"

#include "collect/FClass.h"

#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(FAutoSaver, CmObject, 0)

CmText FAutoSaver::getStorageName() const {
    if (index == 0) return name;
    const int length = std::snprintf(nullptr, 0, storageNameFormat, name.getChars(), index);
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), storageNameFormat, name.getChars(), index);
    return CmText(text.data(), length);
}
