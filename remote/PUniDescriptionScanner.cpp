#include "remote/PUniDescriptionScanner.h"

#include "collect/CmUtf8.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace {

struct Entity {
    char character;
    const char* text;
};

constexpr Entity entities[] {
    { '&', "&amp;" }, { '<', "&lt;" }, { '>', "&gt;" }, { '"', "&quot;" }, { '\'', "&apos;" },
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string cut(std::string value) {
    if (value.size() > PUniDescriptionScanner::textLimit) value.resize(PUniDescriptionScanner::textLimit);
    return value;
}

std::string decodeEntities(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        const Entity* found = nullptr;
        if (content[i] == '&') {
            for (const Entity& entity : entities)
                if (content.compare(i, std::strlen(entity.text), entity.text) == 0) found = &entity;
        }
        if (!found) {
            out += content[i];
            continue;
        }
        out += found->character;
        i += std::strlen(found->text) - 1;
    }
    return out;
}

}  // namespace

bool PUniDescriptionScanner::next(Token& token) {
    while (true) {
        const std::size_t open = text.find('<', position);
        if (open == std::string::npos) return false;
        const std::size_t close = text.find('>', open + 1);
        if (close == std::string::npos) return false;
        const std::size_t contentStart = position;
        position = close + 1;
        if (open + 1 < close && text[open + 1] == '!') continue;
        token.start = open;
        token.contentStart = contentStart;
        std::string inner = text.substr(open + 1, close - open - 1);
        if (!inner.empty() && inner[0] == '/') {
            token.end = true;
            inner.erase(0, 1);
        } else if (!inner.empty() && inner.back() == '/') {
            token.end = true;
            inner.pop_back();
        } else {
            token.end = !inner.empty() && inner[0] == '?';
        }
        token.text = cut(std::move(inner));
        return true;
    }
}

std::string PUniDescriptionScanner::contentBefore(const Token& token) const {
    return cut(text.substr(token.contentStart, token.start - token.contentStart));
}

bool PUniDescriptionScanner::tagIs(const std::string& tag, const char* word) {
    const std::size_t length = std::strlen(word);
    if (tag.compare(0, length, word) != 0) return false;
    return tag.size() == length || isBlank(tag[length]) || tag[length] == '/';
}

bool PUniDescriptionScanner::attribute(const std::string& tag, const char* name, std::string& value) {
    const std::size_t length = std::strlen(name);
    std::size_t at = tag.find(name);
    // The name must stand on its own: "name" is not found inside "rename".
    while (at != std::string::npos && at > 0 && !isBlank(tag[at - 1])) at = tag.find(name, at + 1);
    if (at == std::string::npos) return false;
    std::size_t i = at + length;
    while (i < tag.size() && isBlank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') return false;
    ++i;
    while (i < tag.size() && isBlank(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
    const std::size_t end = tag.find(tag[i], i + 1);
    if (end == std::string::npos) return false;
    value = decodeText(cut(tag.substr(i + 1, end - i - 1)));
    return true;
}

std::int64_t PUniDescriptionScanner::readNumber(const std::string& content) {
    std::size_t i = 0;
    while (i < content.size() && isBlank(content[i])) ++i;
    bool negative = false;
    if (i < content.size() && (content[i] == '-' || content[i] == '+')) negative = content[i++] == '-';
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10 - 1;
    std::int64_t number = 0;
    for (; i < content.size() && std::isdigit(static_cast<unsigned char>(content[i])); ++i) {
        if (number > limit) return negative ? std::numeric_limits<std::int64_t>::min() : limit;
        number = number * 10 + (content[i] - '0');
    }
    return negative ? -number : number;
}

std::string PUniDescriptionScanner::decodeText(const std::string& content) {
    const std::string plain = decodeEntities(content);
    return windows1252ToUtf8(plain.data(), plain.size());
}

std::string PUniDescriptionScanner::encodeText(const char* utf8) {
    const std::string bytes = utf8ToWindows1252(utf8, std::strlen(utf8));
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const Entity* found = nullptr;
        for (const Entity& entity : entities)
            if (entity.character == c) found = &entity;
        if (found) {
            out += found->text;
        } else {
            out += c;
        }
    }
    return out;
}

void PUniDescriptionScanner::refuse(std::string why) {
    if (refusal.empty()) refusal = std::move(why);
}

void PUniDescriptionScanner::placeRefusal(const std::string& where) {
    if (!refusal.empty()) refusal = where + ": " + refusal;
}
