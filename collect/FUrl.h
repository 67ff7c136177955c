#pragma once

// A path that holds a URL split into scheme, host, port, path, user and
// password; its name is the URL composed again, without the user information.

#include "collect/FPath.h"

#include <cstdint>

class FUrl : public FPath {
    TARVEX_CLASS(FUrl)

    static constexpr const char* schemeSeparator = "://";
    static constexpr const char* fileScheme = "file";
    // What a percent-encoded path keeps as it is, besides ASCII letters and digits.
    static constexpr const char* pathSafeChars = "&+-./=?_~";
    // Version 1 added the user and the password after the path.
    static constexpr int firstVersionWithUser = 1;

    // The empty URL.
    FUrl() : FUrl("") { }
    // Parses the text (setName).
    explicit FUrl(const char* text);
    // From parts: no port, no user or password; host and path are trimmed.
    FUrl(const char* scheme, const char* host, const char* path);
    FUrl(const FUrl& other) = default;
    FUrl& operator=(const FUrl& other) = default;

    CmObject* clone() const override { return new FUrl(*this); }
    // The other is a URL with the same six parts, by the text comparison.
    bool isEqual(const CmObject* other) const override;
    // After the path's fields: scheme, host, int16 port, path, user, password.
    // The password is never stored: an empty text stands in its place.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Parses a URL text; parts the text does not give keep their values.
    void setName(const char* chars) override;
    // A URL has no base name.
    bool getBaseName(CmText&) const override { return false; }

    // Rebuilds the name from the parts and answers it: scheme "://" host,
    // ":" port when there is one, then "/" path (a lone "/" for an empty
    // path after a host).
    virtual const CmText& composeText();

    // Stores the text as the path, percent-encoded.
    void setEncodedPath(const char* text);

    const CmText& getScheme() const { return scheme; }
    const CmText& getHost() const { return host; }
    std::uint16_t getPort() const { return port; }
    const CmText& getPath() const { return path; }
    const CmText& getUser() const { return user; }
    const CmText& getPassword() const { return password; }

    // Every byte but the letters, digits and pathSafeChars as "%" and two
    // lowercase hexadecimal digits.
    static CmText encodePath(const char* text);
    // Each "%" and two hexadecimal digits (either case) become their byte.
    // False, and the text left unfinished, for a "%" without two hexadecimal
    // digits or an escaped zero byte, which would cut the text short.
    static bool decodePath(const char* text, CmText& decoded);

private:
    CmText scheme;
    CmText host;
    // 0: none. Stored as the int16 of the same bits, so ports above 32767 keep their number.
    std::uint16_t port { 0 };
    CmText path;  // without its leading "/"
    CmText user;
    CmText password;
};
