#pragma once

// A wildcard pattern for names: '*' any run of characters, '?' one character
// or none, '\' takes the next character literally. A pattern holding an
// unescaped "**" is compared as a literal text instead.
//
// At the end of the text only a final star still matches: "a*" matches "a",
// "a*?" does not. Matching never changes the pattern, takes time in
// proportion to text length times pattern length, and may run on several
// threads at once.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <vector>

class CmRegularExpression : public FShared {
    TARVEX_CLASS(CmRegularExpression)

    CmRegularExpression() = default;
    CmRegularExpression(const char* pattern, bool caseSensitive);
    CmRegularExpression(const CmRegularExpression& other);

    CmObject* clone() const override { return new CmRegularExpression(*this); }
    // The pattern text, then the case switch as a 16-bit boolean.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The whole text matches the pattern.
    bool match(const char* text) const;

    void setPattern(const char* text);
    const CmText& getPattern() const { return pattern; }
    void setCaseSensitive(bool on) { caseSensitive = on; }
    bool isCaseSensitive() const { return caseSensitive; }
    bool isLiteral() const { return literal; }

private:
    enum class TokenKind : char { character, optional, star };
    struct Token {
        TokenKind kind { TokenKind::character };
        char character { 0 };
    };

    void compile();
    bool sameCharacter(char a, char b) const;

    CmText pattern;
    bool caseSensitive { true };
    bool literal { false };
    std::vector<Token> tokens;
};
