#include "collect/CmRegularExpression.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <cctype>
#include <cstring>
#include <strings.h>

TARVEX_DEFINE_CLASS(CmRegularExpression, FShared, 0)

namespace {

constexpr char escape { '\\' };

// "**" whose first star is not escaped.
bool holdsDoubleStar(const char* text) {
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 1; i < length; ++i)
        if (text[i] == '*' && text[i - 1] == '*' && (i == 1 || text[i - 2] != escape)) return true;
    return false;
}

}  // namespace

CmRegularExpression::CmRegularExpression(const char* text, bool caseSensitive) : caseSensitive(caseSensitive) {
    setPattern(text);
}

CmRegularExpression::CmRegularExpression(const CmRegularExpression& other)
    : FShared(other), pattern(other.pattern), caseSensitive(other.caseSensitive) {
    compile();
}

void CmRegularExpression::setPattern(const char* text) {
    pattern = text ? text : "";
    compile();
}

void CmRegularExpression::compile() {
    tokens.clear();
    literal = holdsDoubleStar(pattern.getChars());
    if (literal) return;
    const char* text = pattern.getChars();
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == escape && text[i + 1] != '\0') {
            tokens.push_back({ TokenKind::character, text[++i] });
        } else if (text[i] == '*') {
            tokens.push_back({ TokenKind::star, 0 });
        } else if (text[i] == '?') {
            tokens.push_back({ TokenKind::optional, 0 });
        } else {
            tokens.push_back({ TokenKind::character, text[i] });
        }
    }
}

bool CmRegularExpression::sameCharacter(char a, char b) const {
    if (caseSensitive) return a == b;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The set of pattern positions that can be reached after each character.
// Position p waits for token p; a star entered before the end of the text is
// "running" and may stop at any later point, the end included. A star first
// reached at the end of the text matches only as the last token.
bool CmRegularExpression::match(const char* text) const {
    if (text == nullptr) text = "";
    if (literal) return caseSensitive ? pattern == text : strcasecmp(pattern.getChars(), text) == 0;
    const std::size_t count = tokens.size();
    const std::size_t length = std::strlen(text);
    std::vector<char> waiting(count + 1, 0);
    std::vector<char> running(count, 0);
    std::vector<char> nextWaiting(count + 1, 0);
    std::vector<char> nextRunning(count, 0);
    waiting[0] = 1;
    for (std::size_t t = 0;; ++t) {
        const bool atEnd = t == length;
        // Closure: positions only move forward, so one pass in order settles it.
        for (std::size_t p = 0; p < count; ++p) {
            if (running[p]) waiting[p + 1] = 1;
            if (!waiting[p]) continue;
            if (tokens[p].kind == TokenKind::optional) waiting[p + 1] = 1;
            if (tokens[p].kind != TokenKind::star) continue;
            if (!atEnd) {
                running[p] = 1;
                waiting[p + 1] = 1;
            } else if (p + 1 == count) {
                waiting[p + 1] = 1;
            }
        }
        if (atEnd) return waiting[count] != 0;
        std::fill(nextWaiting.begin(), nextWaiting.end(), 0);
        std::fill(nextRunning.begin(), nextRunning.end(), 0);
        bool alive = false;
        for (std::size_t p = 0; p < count; ++p) {
            if (running[p]) nextRunning[p] = alive = true;
            if (!waiting[p]) continue;
            const Token& token = tokens[p];
            if (token.kind == TokenKind::optional ||
                (token.kind == TokenKind::character && sameCharacter(token.character, text[t])))
                nextWaiting[p + 1] = alive = true;
        }
        if (!alive) return false;
        waiting.swap(nextWaiting);
        running.swap(nextRunning);
    }
}

bool CmRegularExpression::writeTo(FArchive* archive) const {
    return archive->writeText(pattern) && archive->getStream()->writeInt16(caseSensitive ? 1 : 0);
}

bool CmRegularExpression::readFrom(FArchive* archive) {
    std::int16_t flag = 1;
    if (!archive->readText(pattern) || !archive->getStream()->readInt16(flag)) return false;
    caseSensitive = flag != 0;
    compile();
    return true;
}
