#pragma once

// The small tag scanner the generic remote's description file is read with:
// it walks a whole file held in memory from tag to tag, yields start and end
// tokens, gives the character content before an end token, finds attribute
// values, and converts texts between the file's Windows-1252 bytes (with the
// five XML entities) and the program's UTF-8. It is deliberately lenient: a
// file with stray text, comments or unknown elements still reads.

#include <cstddef>
#include <cstdint>
#include <string>

class PUniDescriptionScanner {
public:
    // Texts (token, content, attribute values) are cut to this many bytes.
    static constexpr std::size_t textLimit { 256 };
    // Larger files are refused before they are read.
    static constexpr std::size_t fileLimit { 4 * 1024 * 1024 };
    static constexpr const char* lineEnd { "\r\n" };

    struct Token {
        // An end tag, a declaration or an empty element.
        bool end { false };
        // The tag's text between "<" (or "</") and ">", cut to textLimit.
        std::string text;
        // Where the token's "<" is, and where the content before it begins.
        std::size_t start { 0 };
        std::size_t contentStart { 0 };
    };

    explicit PUniDescriptionScanner(std::string text) : text(std::move(text)) { }

    // The next token; false when the text is exhausted. Comments and
    // document types ("<!") are passed over.
    bool next(Token& token);
    // The bytes between the previous token and this one, cut to textLimit.
    std::string contentBefore(const Token& token) const;

    // The tag's name (up to the first blank or "/") equals the word, whole.
    static bool tagIs(const std::string& tag, const char* word);
    // The quoted value of an attribute, found by its whole name; false when
    // the name, the "=" or either quote is missing. Entities are decoded.
    static bool attribute(const std::string& tag, const char* name, std::string& value);
    // Leading blanks, a sign and digits; reading stops at the first other
    // character; nothing numeric is 0. Saturates at the 64-bit limits.
    static std::int64_t readNumber(const std::string& content);
    // File bytes to the program's text: entities decoded, then UTF-8.
    static std::string decodeText(const std::string& content);
    // The program's text to file bytes: Windows-1252, "<", ">", "&", '"' and "'" escaped.
    static std::string encodeText(const char* utf8);

    // Why a reader refused the text, for the user: the first reason told is kept, since a
    // refusal unwinds through readers that would each name a vaguer one.
    void refuse(std::string why);
    // A reader around the refusing one names where it happened: "control 2 \"Knob\": ...".
    void placeRefusal(const std::string& where);
    const std::string& getRefusal() const { return refusal; }

private:
    std::string text;
    std::size_t position { 0 };
    std::string refusal;
};
