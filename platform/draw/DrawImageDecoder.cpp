#include "platform/draw/DrawImageDecoder.h"

#include "platform/draw/DrawSurface.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t bmpFileHeaderSize { 14 };
constexpr std::uint32_t bmpCoreHeaderSize { 12 };
constexpr std::uint32_t bmpInfoHeaderSize { 40 };
constexpr std::uint32_t bmpLargestHeaderSize { 124 };
constexpr std::uint32_t compressionRgb { 0 };
constexpr std::uint32_t compressionRle8 { 1 };
constexpr std::uint32_t compressionRle4 { 2 };
constexpr std::uint32_t compressionBitfields { 3 };
constexpr std::uint32_t compressionAlphaBitfields { 6 };
constexpr unsigned char pngSignature[8] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

std::uint16_t read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t read32BigEndian(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

template <class T>
T fail(DrawImageDecoder::Error* error, DrawImageDecoder::Error reason) {
    if (error) *error = reason;
    return T {};
}

// One channel of a bit-field pixel: the field's bits repeated until they fill
// eight bits, so that its largest value becomes 255 (the way other readers,
// ImageMagick among them, widen such fields).
struct Field {
    std::uint32_t mask { 0 };
    int shift { 0 };
    int bits { 0 };

    explicit Field(std::uint32_t mask = 0) : mask(mask) {
        if (mask == 0) return;
        while (((mask >> shift) & 1) == 0) ++shift;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
    }
    int extract(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<int>(value >> (bits - 8));
        std::uint32_t repeated = 0;
        int filled = 0;
        for (; filled < 8; filled += bits) repeated = (repeated << bits) | value;
        return static_cast<int>(repeated >> (filled - 8));
    }
};

std::uint32_t premultiplied(int red, int green, int blue, int alpha) {
    if (alpha == 0xFF) return drawOpaque(drawRgb(red, green, blue));
    auto scale = [alpha](int value) { return static_cast<std::uint32_t>((value * alpha + 127) / 255); };
    return (static_cast<std::uint32_t>(alpha) << 24) | (scale(red) << 16) | (scale(green) << 8) | scale(blue);
}

struct BmpHeader {
    int width { 0 };
    int height { 0 };
    bool topDown { false };
    int bitCount { 0 };
    std::uint32_t compression { compressionRgb };
    std::uint32_t pixelOffset { 0 };
    Field red;
    Field green;
    Field blue;
    Field alpha;
    std::vector<std::uint32_t> palette;
};

bool isValidCombination(const BmpHeader& h) {
    switch (h.compression) {
    case compressionRgb:
        return h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
               h.bitCount == 32;
    case compressionRle8: return h.bitCount == 8 && !h.topDown;
    case compressionRle4: return h.bitCount == 4 && !h.topDown;
    case compressionBitfields:
    case compressionAlphaBitfields: return h.bitCount == 16 || h.bitCount == 32;
    default: return false;
    }
}

DrawImageDecoder::Error readBmpHeader(const unsigned char* bytes, std::size_t size, BmpHeader& h) {
    using Error = DrawImageDecoder::Error;
    if (size < bmpFileHeaderSize + 4) return Error::truncated;
    h.pixelOffset = read32(bytes + 10);
    const unsigned char* info = bytes + bmpFileHeaderSize;
    const std::uint32_t headerSize = read32(info);
    if (headerSize != bmpCoreHeaderSize && (headerSize < bmpInfoHeaderSize || headerSize > bmpLargestHeaderSize))
        return Error::unsupported;
    if (size - bmpFileHeaderSize < headerSize) return Error::truncated;
    std::int64_t height = 0;
    std::size_t paletteEntrySize = 4;
    std::uint32_t colorsUsed = 0;
    std::size_t afterHeader = bmpFileHeaderSize + headerSize;
    if (headerSize == bmpCoreHeaderSize) {
        h.width = read16(info + 4);
        height = read16(info + 6);
        if (read16(info + 8) != 1) return Error::badHeader;
        h.bitCount = read16(info + 10);
        paletteEntrySize = 3;
    } else {
        h.width = static_cast<std::int32_t>(read32(info + 4));
        height = static_cast<std::int32_t>(read32(info + 8));
        if (read16(info + 12) != 1) return Error::badHeader;
        h.bitCount = read16(info + 14);
        h.compression = read32(info + 16);
        colorsUsed = read32(info + 32);
        const bool fields = h.compression == compressionBitfields || h.compression == compressionAlphaBitfields;
        if (fields) {
            // Masks follow a 40-byte header; longer headers hold them.
            const std::size_t maskBytes = h.compression == compressionAlphaBitfields ? 16 : 12;
            const std::size_t maskEnd = headerSize == bmpInfoHeaderSize ? afterHeader + maskBytes : afterHeader;
            if (headerSize == bmpInfoHeaderSize && size < maskEnd) return Error::truncated;
            const unsigned char* masks = info + 40;
            h.red = Field(read32(masks));
            h.green = Field(read32(masks + 4));
            h.blue = Field(read32(masks + 8));
            if (maskBytes == 16 || headerSize >= 56) h.alpha = Field(read32(masks + 12));
            afterHeader = maskEnd;
        } else if (h.bitCount == 32 && headerSize >= 56) {
            h.alpha = Field(read32(info + 52));
        }
    }
    if (h.bitCount == 16 && h.compression == compressionRgb) {
        h.red = Field(0x7C00);
        h.green = Field(0x03E0);
        h.blue = Field(0x001F);
    }
    if (h.bitCount >= 24 && h.compression == compressionRgb) {
        h.red = Field(0x00FF0000);
        h.green = Field(0x0000FF00);
        h.blue = Field(0x000000FF);
    }
    h.topDown = height < 0;
    if (height < 0) height = -height;
    if (h.width <= 0 || height <= 0 || height > DrawSurface::maxDimension) return Error::badHeader;
    h.height = static_cast<int>(height);
    if (!DrawSurface::isAcceptedSize(h.width, h.height)) return Error::tooLarge;
    if (!isValidCombination(h)) return Error::unsupported;
    if (h.bitCount <= 8) {
        const std::uint32_t largest = 1u << h.bitCount;
        const std::uint32_t count = colorsUsed == 0 || colorsUsed > largest ? largest : colorsUsed;
        if (afterHeader + count * paletteEntrySize > size) return Error::truncated;
        for (std::uint32_t i = 0; i < count; ++i) {
            const unsigned char* entry = bytes + afterHeader + i * paletteEntrySize;
            h.palette.push_back(drawOpaque(drawRgb(entry[2], entry[1], entry[0])));
        }
    }
    if (h.pixelOffset >= size) return Error::truncated;
    return Error::none;
}

std::uint32_t paletteColor(const BmpHeader& h, std::uint32_t index) {
    return index < h.palette.size() ? h.palette[index] : 0xFF000000u;
}

bool decodeRows(const BmpHeader& h, const unsigned char* bytes, std::size_t size, DrawSurface& surface) {
    const std::int64_t stride = ((static_cast<std::int64_t>(h.width) * h.bitCount + 31) / 32) * 4;
    if (static_cast<std::int64_t>(h.pixelOffset) + stride * h.height > static_cast<std::int64_t>(size)) return false;
    // A 32-bit picture whose alpha is zero everywhere was written without alpha.
    bool useAlpha = false;
    if (h.alpha.bits > 0 && h.bitCount == 32) {
        for (int row = 0; row < h.height && !useAlpha; ++row) {
            const unsigned char* line = bytes + h.pixelOffset + row * stride;
            for (int x = 0; x < h.width && !useAlpha; ++x) useAlpha = h.alpha.extract(read32(line + 4 * x)) != 0;
        }
    }
    for (int row = 0; row < h.height; ++row) {
        const unsigned char* line = bytes + h.pixelOffset + row * stride;
        std::uint32_t* out = surface.getRow(h.topDown ? row : h.height - 1 - row);
        for (int x = 0; x < h.width; ++x) {
            switch (h.bitCount) {
            case 1: out[x] = paletteColor(h, (line[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: out[x] = paletteColor(h, (line[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
            case 8: out[x] = paletteColor(h, line[x]); break;
            case 24: out[x] = drawOpaque(drawRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x])); break;
            default: {
                const std::uint32_t pixel = h.bitCount == 16 ? read16(line + 2 * x) : read32(line + 4 * x);
                out[x] = premultiplied(h.red.extract(pixel), h.green.extract(pixel), h.blue.extract(pixel),
                                       useAlpha ? h.alpha.extract(pixel) : 0xFF);
            }
            }
        }
    }
    return true;
}

// Run-length coded rows, bottom row first; pixels the coding skips keep the
// first palette colour.
bool decodeRunLength(const BmpHeader& h, const unsigned char* bytes, std::size_t size, DrawSurface& surface) {
    surface.fill(paletteColor(h, 0));
    const bool four = h.bitCount == 4;
    std::size_t at = h.pixelOffset;
    int x = 0;
    int row = 0;
    auto put = [&](std::uint32_t index) {
        if (x < h.width && row < h.height) surface.getRow(h.height - 1 - row)[x] = paletteColor(h, index);
        ++x;
    };
    while (at + 1 < size && row < h.height) {
        const int count = bytes[at];
        const int value = bytes[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 1 >= size) return false;
            x += bytes[at];
            row += bytes[at + 1];
            at += 2;
        } else {
            const std::size_t dataBytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : value;
            if (at + dataBytes > size) return false;
            for (int i = 0; i < value; ++i) {
                const int byte = bytes[at + (four ? i / 2 : i)];
                put(four ? (i % 2 ? byte & 0x0F : byte >> 4) : byte);
            }
            at += (dataBytes + 1) & ~std::size_t { 1 };
        }
    }
    // Files that run out of codes without their end mark keep what they drew.
    return true;
}

struct PngReader {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at { 0 };
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->size - reader->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::unique_ptr<DrawSurface> DrawImageDecoder::decode(const unsigned char* bytes, std::size_t size, Error* error) {
    if (error) *error = Error::none;
    if (bytes == nullptr || size < 2) return fail<std::unique_ptr<DrawSurface>>(error, Error::truncated);
    if (bytes[0] == 'B' && bytes[1] == 'M') return decodeBmp(bytes, size, error);
    if (size >= sizeof pngSignature && std::memcmp(bytes, pngSignature, sizeof pngSignature) == 0)
        return decodePng(bytes, size, error);
    return fail<std::unique_ptr<DrawSurface>>(error, Error::unknownFormat);
}

std::unique_ptr<DrawSurface> DrawImageDecoder::decodeFile(const char* path, Error* error) {
    using Result = std::unique_ptr<DrawSurface>;
    if (path == nullptr) return fail<Result>(error, Error::unreadable);
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return fail<Result>(error, Error::unreadable);
    std::vector<unsigned char> bytes;
    std::array<unsigned char, 65536> block {};
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        if (bytes.size() + got > maxFileSize) {
            std::fclose(file);
            return fail<Result>(error, Error::tooLarge);
        }
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return fail<Result>(error, Error::unreadable);
    return decode(bytes.data(), bytes.size(), error);
}

bool DrawImageDecoder::readPngText(const unsigned char* bytes, std::size_t size, const char* keyword,
                                   std::string& out) {
    constexpr std::size_t chunkOverhead { 12 };
    if (bytes == nullptr || keyword == nullptr || size < sizeof pngSignature ||
        std::memcmp(bytes, pngSignature, sizeof pngSignature) != 0) {
        return false;
    }
    const std::size_t keywordLength = std::strlen(keyword);
    std::size_t at = sizeof pngSignature;
    while (size - at >= chunkOverhead) {
        const std::uint32_t length = read32BigEndian(bytes + at);
        if (length > size - at - chunkOverhead) return false;
        const unsigned char* type = bytes + at + 4;
        const unsigned char* data = bytes + at + 8;
        if (std::memcmp(type, "IEND", 4) == 0) return false;
        // Keyword, a NUL, then the text (Latin-1, no NUL of its own).
        if (std::memcmp(type, "tEXt", 4) == 0 && length > keywordLength && data[keywordLength] == 0 &&
            std::memcmp(data, keyword, keywordLength) == 0) {
            out.assign(reinterpret_cast<const char*>(data + keywordLength + 1), length - keywordLength - 1);
            return true;
        }
        at += chunkOverhead + length;
    }
    return false;
}

std::unique_ptr<DrawSurface> DrawImageDecoder::decodeBmp(const unsigned char* bytes, std::size_t size, Error* error) {
    using Result = std::unique_ptr<DrawSurface>;
    BmpHeader header;
    const Error headerError = readBmpHeader(bytes, size, header);
    if (headerError != Error::none) return fail<Result>(error, headerError);
    Result surface = DrawSurface::create(header.width, header.height);
    if (!surface) return fail<Result>(error, Error::tooLarge);
    surface->beginDirectAccess();
    const bool runLength = header.compression == compressionRle8 || header.compression == compressionRle4;
    const bool decoded =
        runLength ? decodeRunLength(header, bytes, size, *surface) : decodeRows(header, bytes, size, *surface);
    surface->endDirectAccess(surface->getBounds());
    if (!decoded) return fail<Result>(error, Error::truncated);
    return surface;
}

std::unique_ptr<DrawSurface> DrawImageDecoder::decodePng(const unsigned char* bytes, std::size_t size, Error* error) {
    using Result = std::unique_ptr<DrawSurface>;
    // The size is checked before the picture is decoded: IHDR is the first chunk.
    constexpr std::size_t ihdrEnd { 8 + 8 + 13 };
    if (size < ihdrEnd) return fail<Result>(error, Error::truncated);
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return fail<Result>(error, Error::badHeader);
    const std::uint32_t width = read32BigEndian(bytes + 16);
    const std::uint32_t height = read32BigEndian(bytes + 20);
    if (width > static_cast<std::uint32_t>(DrawSurface::maxDimension) ||
        height > static_cast<std::uint32_t>(DrawSurface::maxDimension) ||
        !DrawSurface::isAcceptedSize(static_cast<int>(width), static_cast<int>(height)))
        return fail<Result>(error, Error::tooLarge);
    PngReader reader { bytes, size };
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return fail<Result>(error, Error::truncated);
    }
    const bool opaque = cairo_image_surface_get_format(png) == CAIRO_FORMAT_RGB24;
    Result surface = DrawSurface::create(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    if (!surface) {
        cairo_surface_destroy(png);
        return fail<Result>(error, Error::tooLarge);
    }
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < surface->getHeight(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint32_t* to = surface->getRow(y);
        for (int x = 0; x < surface->getWidth(); ++x) to[x] = opaque ? (from[x] | 0xFF000000u) : from[x];
    }
    surface->endDirectAccess(surface->getBounds());
    cairo_surface_destroy(png);
    return surface;
}
