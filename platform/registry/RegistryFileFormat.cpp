#include "platform/registry/RegistryFileFormat.h"

#include "platform/registry/RegistryKey.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char byte) {
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0f];
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        switch (character) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                out += "\\x";
                appendHexByte(out, byte);
            } else {
                out += character;
            }
        }
    }
    out += '"';
}

bool isPlainText(const std::vector<unsigned char>& data) {
    if (data.empty() || data.back() != 0) return false;
    return std::find(data.begin(), data.end() - 1, 0) == data.end() - 1;
}

void appendHexList(std::string& out, const std::vector<unsigned char>& data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0) out += ',';
        appendHexByte(out, data[i]);
    }
}

void appendValue(std::string& out, const RegistryValue& value) {
    if (value.name.empty()) {
        out += '@';
    } else {
        appendQuoted(out, value.name);
    }
    out += '=';
    if (value.type == RegistryValue::typeString && isPlainText(value.data)) {
        appendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else if (value.type == RegistryValue::typeDword && value.data.size() == 4) {
        const std::uint32_t number =
            value.data[0] | value.data[1] << 8 | value.data[2] << 16 | static_cast<std::uint32_t>(value.data[3]) << 24;
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(number));
        out += digits;
    } else if (value.type == RegistryValue::typeBinary) {
        out += "hex:";
        appendHexList(out, value.data);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        out += prefix;
        appendHexList(out, value.data);
    }
    out += '\n';
}

// Every key below the root as its header line and values, parents before their
// sub-keys, walked without recursion however deep the keys nest.
void appendKeys(std::string& out, const RegistryKey& root) {
    struct Pending {
        const RegistryKey* key { nullptr };
        std::string path;
    };
    std::vector<Pending> pending;
    auto addSubKeys = [&pending](const RegistryKey& key, const std::string& path) {
        const RegistryKey::SubKeys& subKeys = key.getSubKeys();
        for (auto it = subKeys.rbegin(); it != subKeys.rend(); ++it)
            pending.push_back({ it->second.get(), path.empty() ? it->first : path + '\\' + it->first });
    };
    addSubKeys(root, {});
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        out += '[';
        out += next.path;
        out += "]\n";
        for (const RegistryValue& value : next.key->getValues()) appendValue(out, value);
        addSubKeys(*next.key, next.path);
    }
}

int hexDigitValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// Reads a number of hex digits; false unless there is at least one and it fits.
bool parseHexNumber(std::string_view text, std::uint32_t& number) {
    if (text.empty() || text.size() > 8) return false;
    number = 0;
    for (const char character : text) {
        const int digit = hexDigitValue(character);
        if (digit < 0) return false;
        number = number << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Reads a quoted text at the start of rest and moves rest past it.
bool parseQuoted(std::string_view& rest, std::string& text) {
    if (rest.empty() || rest[0] != '"') return false;
    text.clear();
    std::size_t i = 1;
    while (i < rest.size() && rest[i] != '"') {
        if (rest[i] != '\\') {
            text += rest[i++];
            continue;
        }
        if (++i >= rest.size()) return false;
        switch (rest[i]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'x': {
            if (i + 2 >= rest.size()) return false;
            const int high = hexDigitValue(rest[i + 1]);
            const int low = hexDigitValue(rest[i + 2]);
            if (high < 0 || low < 0) return false;
            text += static_cast<char>(high << 4 | low);
            i += 2;
            break;
        }
        default: return false;
        }
        ++i;
    }
    if (i >= rest.size()) return false;
    rest.remove_prefix(i + 1);
    return true;
}

bool parseHexList(std::string_view text, std::vector<unsigned char>& data) {
    data.clear();
    if (text.empty()) return true;
    std::size_t i = 0;
    while (true) {
        if (i + 2 > text.size()) return false;
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        data.push_back(static_cast<unsigned char>(high << 4 | low));
        i += 2;
        if (i == text.size()) return true;
        if (text[i] != ',') return false;
        ++i;
    }
}

bool parseData(std::string_view text, RegistryValue& value) {
    if (!text.empty() && text[0] == '"') {
        std::string chars;
        if (!parseQuoted(text, chars) || !text.empty()) return false;
        value.type = RegistryValue::typeString;
        value.data.assign(chars.begin(), chars.end());
        value.data.push_back(0);
        return true;
    }
    constexpr std::string_view dwordPrefix = "dword:";
    if (text.substr(0, dwordPrefix.size()) == dwordPrefix) {
        const std::string_view digits = text.substr(dwordPrefix.size());
        std::uint32_t number = 0;
        if (digits.size() != 8 || !parseHexNumber(digits, number)) return false;
        value.type = RegistryValue::typeDword;
        value.data = { static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                       static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24) };
        return true;
    }
    constexpr std::string_view binaryPrefix = "hex:";
    if (text.substr(0, binaryPrefix.size()) == binaryPrefix) {
        value.type = RegistryValue::typeBinary;
        return parseHexList(text.substr(binaryPrefix.size()), value.data);
    }
    constexpr std::string_view typedPrefix = "hex(";
    if (text.substr(0, typedPrefix.size()) == typedPrefix) {
        const std::size_t close = text.find("):");
        std::uint32_t type = 0;
        if (close == std::string_view::npos ||
            !parseHexNumber(text.substr(typedPrefix.size(), close - typedPrefix.size()), type) || type > 0x7fffffff) {
            return false;
        }
        value.type = static_cast<int>(type);
        return parseHexList(text.substr(close + 2), value.data);
    }
    return false;
}

bool parseValueLine(std::string_view line, RegistryValue& value) {
    if (!line.empty() && line[0] == '@') {
        value.name.clear();
        line.remove_prefix(1);
    } else if (!parseQuoted(line, value.name) || value.name.empty()) {
        return false;
    }
    if (line.empty() || line[0] != '=') return false;
    return parseData(line.substr(1), value);
}

}  // namespace

std::string RegistryFileFormat::write(const RegistryKey& root) {
    std::string out;
    out += headerLine;
    out += '\n';
    appendKeys(out, root);
    out += endLine;
    out += '\n';
    return out;
}

bool RegistryFileFormat::parse(std::string_view text, RegistryKey& root, std::string& problem) {
    RegistryKey* current = nullptr;
    bool ended = false;
    int lineNumber = 0;
    auto fail = [&](const char* what) {
        problem = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos) return fail("the last line is cut short");
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (ended) return fail("text after the end line");
        if (lineNumber == 1) {
            if (line != headerLine) return fail("not a registry file of this format");
            continue;
        }
        if (line == endLine) {
            ended = true;
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return fail("a key line without its closing bracket");
            const std::string_view path = line.substr(1, line.size() - 2);
            if (RegistryKey::depthOf(path) > RegistryKey::maxDepth)
                return fail("keys nested deeper than a settings file may hold");
            current = root.createPath(path);
            if (current == nullptr) return fail("an invalid key path");
            continue;
        }
        if (current == nullptr) return fail("a value before the first key");
        RegistryValue value;
        if (!parseValueLine(line, value)) return fail("an unreadable value");
        current->setValue(value.name, value.type, value.data.data(), value.data.size());
    }
    if (lineNumber == 0) return fail("the file is empty");
    if (!ended) return fail("the end line is missing; the file is cut short");
    return true;
}
