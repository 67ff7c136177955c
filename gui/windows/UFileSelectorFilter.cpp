#include "gui/windows/UFileSelectorFilter.h"

#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cctype>

namespace {

UTranslationRecord allTypes { UFileSelectorFilter::allTypesText };
UTranslationRecord anyType { UFileSelectorFilter::anyTypeText };

std::string textOf(const CmText& text) {
    return text.getChars() ? text.getChars() : "";
}

std::string displayText(const FFileType* type) {
    return textOf(type->getDescriptionText()) + " (." + textOf(type->getExtensionText()) + ")";
}

void addDistinct(std::vector<std::string>& extensions, const std::string& extension) {
    if (extensions.size() >= UFileSelectorFilter::maxCombinedExtensions) return;
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) {
        extensions.push_back(extension);
    }
}

// Cuts the extension: the text from the last '.' on, unless that '.' is the first character.
std::string withoutExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

}  // namespace

UFileSelectorFilter::UFileSelectorFilter(int mode, const std::vector<const FFileType*>& types, int defaultIndex)
    : mode(mode), defaultIndex(defaultIndex) {
    if (mode == openOne || mode == openSeveral)
        addOpenEntries(types);
    else if (mode == save)
        addSaveEntries(types);
}

void UFileSelectorFilter::addOpenEntries(const std::vector<const FFileType*>& types) {
    std::vector<std::string> extensions;
    for (const FFileType* type : types) {
        const std::string extension = textOf(type->getExtensionText());
        std::string pattern = "*." + extension;
        addDistinct(extensions, extension);
        const CmText& alternate = type->getAlternateExtensionText();
        if (!alternate.isEmpty() && alternate.compare(type->getExtensionText()) != 0) {
            pattern += ";*." + textOf(alternate);
            addDistinct(extensions, textOf(alternate));
        }
        entries.push_back({ displayText(type), pattern, type });
    }
    if (extensions.size() > 1) {
        std::string joined;
        for (const std::string& extension : extensions) joined += (joined.empty() ? "*." : ";*.") + extension;
        if (defaultIndex == -1) defaultIndex = getCount();
        entries.push_back({ std::string(getTranslatedString(&allTypes)) + joined + ")", joined, nullptr });
    }
    entries.push_back({ getTranslatedString(&anyType), "*.*", nullptr });
}

void UFileSelectorFilter::addSaveEntries(const std::vector<const FFileType*>& types) {
    for (const FFileType* type : types) {
        entries.push_back({ displayText(type), "*." + textOf(type->getExtensionText()), type });
    }
}

const FFileType* UFileSelectorFilter::getType(int index) const {
    return index >= 0 && index < getCount() ? getEntry(index).type : nullptr;
}

bool UFileSelectorFilter::globMatches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        for (const char* rest = name;; ++rest) {
            if (globMatches(pattern + 1, rest)) return true;
            if (*rest == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    const bool same = *pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                             std::tolower(static_cast<unsigned char>(*name));
    return same && globMatches(pattern + 1, name + 1);
}

bool UFileSelectorFilter::matches(int index, const char* name) const {
    if (index < 0 || index >= getCount() || !name) return false;
    const std::string& patterns = getEntry(index).pattern;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        // "*.*" stands for every name, with or without a dot.
        const std::string one = patterns.substr(start, end - start);
        if (one == "*.*" || globMatches(one.c_str(), name)) return true;
        start = end + 1;
    }
    return false;
}

std::string UFileSelectorFilter::pickedName(int index, const std::string& name) const {
    const FFileType* type = getType(index);
    if (mode != save || !type) return name;
    return withoutExtension(name) + "." + textOf(type->getExtensionText());
}
