#pragma once

// Switches the program's translator to Japanese for a scope, and back.

#include "storage/UTranslator.h"

#include <string>

class JapaneseInterface {
public:
    JapaneseInterface() : previous(UTranslator::get()->getLanguageCode()) { UTranslator::get()->setLanguageCode("jp"); }
    ~JapaneseInterface() { UTranslator::get()->setLanguageCode(previous.c_str()); }
    JapaneseInterface(const JapaneseInterface&) = delete;
    JapaneseInterface& operator=(const JapaneseInterface&) = delete;

private:
    std::string previous;
};
