#include "collect/FUrl.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(FUrl, FPath, 1)

namespace {

constexpr int highestPort = 65535;

bool isAsciiAlphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The decimal number the text starts with; 0 when it starts with none or the
// number is no port.
std::uint16_t leadingPort(const char* text) {
    int value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > highestPort) return 0;
    }
    return static_cast<std::uint16_t>(value);
}

// Cuts the text at the first occurrence of the pattern: the part before it
// is answered, the part after it stays in the text. False, nothing changed,
// when the pattern does not occur.
bool splitOff(CmText& text, const char* pattern, CmText& before) {
    const int at = text.find(pattern);
    if (at < 0) return false;
    before = text.substring(0, at);
    text.erase(0, at + static_cast<int>(std::strlen(pattern)));
    return true;
}

CmText trimmed(const char* text) {
    CmText copy(text);
    copy.trim();
    return copy;
}

}  // namespace

FUrl::FUrl(const char* text) {
    setName(text);
}

FUrl::FUrl(const char* scheme, const char* host, const char* path)
    : scheme(scheme), host(trimmed(host)), path(trimmed(path)) {
    composeText();
}

bool FUrl::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("FUrl")) return false;
    const auto* url = static_cast<const FUrl*>(other);
    return scheme == url->scheme && host == url->host && port == url->port && path == url->path && user == url->user &&
           password == url->password;
}

bool FUrl::writeTo(FArchive* archive) const {
    bool written = FPath::writeTo(archive);
    written = archive->writeText(scheme) && written;
    written = archive->writeText(host) && written;
    written = archive->getStream()->writeInt16(static_cast<std::int16_t>(port)) && written;
    written = archive->writeText(path) && written;
    written = archive->writeText(user) && written;
    return archive->writeText(CmText()) && written;
}

bool FUrl::readFrom(FArchive* archive) {
    bool read = FPath::readFrom(archive);
    read = archive->readText(scheme) && read;
    read = archive->readText(host) && read;
    std::int16_t storedPort = 0;
    read = archive->getStream()->readInt16(storedPort) && read;
    port = static_cast<std::uint16_t>(storedPort);
    read = archive->readText(path) && read;
    if (archive->getVersion() >= firstVersionWithUser) {
        read = archive->readText(user) && read;
        read = archive->readText(password) && read;
    }
    composeText();
    return read;
}

void FUrl::setName(const char* chars) {
    CmText rest = trimmed(chars);
    CmText before;
    if (splitOff(rest, schemeSeparator, before)) scheme = before;
    if (splitOff(rest, "/", before)) {
        path = rest;
        rest = before;
    }
    if (splitOff(rest, "@", before)) {
        CmText userInfo = before;
        if (splitOff(userInfo, ":", before)) {
            user = before;
            password = userInfo;
        }
    }
    if (splitOff(rest, ":", before)) {
        port = leadingPort(rest.getChars());
        rest = before;
    }
    host = rest;
    composeText();
}

const CmText& FUrl::composeText() {
    CmText text(scheme);
    text.append(schemeSeparator);
    text.appendCopy(host);
    if (port != 0) {
        char number[8];
        std::snprintf(number, sizeof number, ":%u", static_cast<unsigned>(port));
        text.append(number);
    }
    if (!path.isEmpty()) {
        text.append("/");
        text.appendCopy(path);
    } else if (!host.isEmpty()) {
        text.append("/");
    }
    name = text;
    return name;
}

void FUrl::setEncodedPath(const char* text) {
    path = encodePath(text);
    path.trim();
    composeText();
}

CmText FUrl::encodePath(const char* text) {
    CmText encoded;
    if (text == nullptr) return encoded;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (isAsciiAlphanumeric(byte) || std::strchr(pathSafeChars, *c) != nullptr) {
            encoded.append(c, 1);
            continue;
        }
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02x", static_cast<unsigned>(byte));
        encoded.append(escape, 3);
    }
    return encoded;
}

bool FUrl::decodePath(const char* text, CmText& decoded) {
    decoded = "";
    if (text == nullptr) return true;
    const char* runStart = text;
    const char* c = text;
    while (*c) {
        if (*c != '%') {
            ++c;
            continue;
        }
        decoded.append(runStart, static_cast<int>(c - runStart));
        const int high = hexValue(c[1]);
        const int low = high < 0 ? -1 : hexValue(c[2]);
        if (low < 0 || (high == 0 && low == 0)) return false;
        const char byte = static_cast<char>(high * 16 + low);
        decoded.append(&byte, 1);
        c += 3;
        runStart = c;
    }
    decoded.append(runStart, static_cast<int>(c - runStart));
    return true;
}
