#include "collect/UTranslationRecord.h"

namespace {

std::atomic<UTranslateFunction> translateFunction { nullptr };

}  // namespace

const char* getTranslatedString(UTranslationRecord* record) {
    const char* text = record->text.load(std::memory_order_acquire);
    if (text == nullptr || text[0] == '\0') return "";
    // Records belong to the user interface's thread; a worker that formats a
    // text at the same moment finds the key or the same translation, never a
    // torn pointer.
    if (!record->translated.load(std::memory_order_acquire)) {
        const UTranslateFunction translate = translateFunction.load(std::memory_order_acquire);
        if (translate != nullptr) text = translate(text);
        record->text.store(text, std::memory_order_release);
        record->translated.store(true, std::memory_order_release);
    }
    return text;
}

UTranslateFunction setTranslateFunction(UTranslateFunction function) {
    return translateFunction.exchange(function, std::memory_order_acq_rel);
}
