#pragma once

// Checks texts against the built-in translation table in each language it ships.

#include "storage/UTranslator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace testsupport {

struct BuiltInTranslation {
    const char* key;
    const char* fr;
    const char* de;
    const char* es;
};

// Each of `texts` translates word for word; each of `otherKeys` translates into anything
// but itself.
inline void expectBuiltInTranslations(std::initializer_list<BuiltInTranslation> texts,
                                      std::initializer_list<const char*> otherKeys = {}) {
    for (const char* code : { "fr", "de", "es" }) {
        UTranslator translator;
        translator.setLanguageCode(code);
        ASSERT_TRUE(translator.loadResource(UTranslator::builtInTableId)) << code;
        const std::string language = code;
        for (const auto& text : texts) {
            const char* expected = language == "fr" ? text.fr : language == "de" ? text.de : text.es;
            EXPECT_STREQ(translator.translate(text.key), expected) << code << ": " << text.key;
        }
        for (const char* key : otherKeys) EXPECT_STRNE(translator.translate(key), key) << code << ": " << key;
    }
}

}  // namespace testsupport
