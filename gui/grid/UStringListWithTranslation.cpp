#include "gui/grid/UStringListWithTranslation.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(UStringListWithTranslation, UStringList, 0)

void UStringListWithTranslation::addString(const char* text, bool translate, const char* source) {
    if (!text) text = "";
    if (translate) {
        // The text is its own translation key, known only now.
        UTranslationRecord record { text };
        CmText translated;
        translated.assignTranslation(&record);
        UStringList::addString(translated.getChars());
        sources.emplace_back(text);
        return;
    }
    UStringList::addString(text);
    sources.emplace_back(source ? source : "");
}

const char* UStringListWithTranslation::getText(int row, bool shown) const {
    if (row < 0 || row >= static_cast<int>(sources.size())) return nullptr;
    return shown ? getString(row) : sources[static_cast<std::size_t>(row)].c_str();
}

bool UStringListWithTranslation::removeAll() {
    sources.clear();
    return UStringList::removeAll();
}
