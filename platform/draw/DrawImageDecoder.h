#pragma once

// Decodes BMP and PNG pictures into surfaces. Every size and offset read from
// the bytes is checked against what the bytes hold, and pictures beyond
// DrawSurface's limits are refused, so damaged or hostile files fail cleanly.

#include <cstddef>
#include <memory>
#include <string>

class DrawSurface;

class DrawImageDecoder {
public:
    enum class Error { none, unreadable, unknownFormat, truncated, badHeader, unsupported, tooLarge };

    // Files larger than this are not read: no accepted picture needs more.
    static constexpr std::size_t maxFileSize { std::size_t { 160 } << 20 };

    static std::unique_ptr<DrawSurface> decode(const unsigned char* bytes, std::size_t size, Error* error = nullptr);
    static std::unique_ptr<DrawSurface> decodeFile(const char* path, Error* error = nullptr);
    // The text of a PNG's first tEXt chunk with the keyword (a cursor's hot
    // spot, say); false when the bytes are no PNG or hold no such chunk.
    static bool readPngText(const unsigned char* bytes, std::size_t size, const char* keyword, std::string& out);

private:
    static std::unique_ptr<DrawSurface> decodeBmp(const unsigned char* bytes, std::size_t size, Error* error);
    static std::unique_ptr<DrawSurface> decodePng(const unsigned char* bytes, std::size_t size, Error* error);
};
