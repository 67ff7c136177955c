#include "storage/FRegistryAddress.h"

#include "storage/FNPath.h"

namespace {

bool isKeySeparator(char character) {
    return character == '/' || character == '\\';
}

}  // namespace

bool splitRegistryPath(const FNPath* path, CmText& key, CmText& valueName, bool& named) {
    key = CmText();
    valueName = CmText();
    named = false;
    if (path == nullptr) return false;
    if (path->isFolder()) {
        key = path->fullPath();
        return !key.isEmpty();
    }
    named = true;
    path->getFolderText(key);
    valueName = path->getNameText();
    if (key.isEmpty()) {
        // A path written as registry text with backslashes has no folder of its own.
        const int last = valueName.rfindChar('\\');
        if (last >= 0) {
            key = valueName.substring(0, last + 1);
            valueName.erase(0, last + 1);
        }
    }
    if (key.getLength() >= 2 && isKeySeparator(key.getChars()[key.getLength() - 1])) key.erase(key.getLength() - 1);
    return !key.isEmpty();
}

FRegistryAddress::FRegistryAddress(const FNPath* path) {
    bool named = false;
    if (!splitRegistryPath(path, key, name, named)) key = CmText();
}
