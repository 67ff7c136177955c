#include "gui/drawing/UColorSpace.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UPalette.h"
#include "gui/drawing/URgbPalette.h"
#include "platform/win/Backend.h"
#include "platform/win/WindowSystem.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UColorSpace, CmObject, 0)

namespace {

UColorSpace* theColorSpace = nullptr;
std::unique_ptr<UColorSpace> startedColorSpace;

// The twenty colours a palette screen keeps for itself, at both ends of the
// palette: 0xRRGGBB.
constexpr std::uint32_t lowStaticColors[] { 0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                            0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0 };
constexpr std::uint32_t highStaticColors[] { 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                             0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF };
constexpr int firstHighStaticEntry = 246;

// The fields of a packed bitmap's header that the conversion reads and writes.
struct PackedHeader {
    static constexpr std::size_t minimumSize { 40 };
    static constexpr std::size_t widthAt { 4 };
    static constexpr std::size_t heightAt { 8 };
    static constexpr std::size_t bitCountAt { 14 };
    static constexpr std::size_t compressionAt { 16 };
    static constexpr std::size_t colorsUsedAt { 32 };
};

std::uint32_t readPackedField(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

void writePackedField(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

int displayBitsPerPixel() {
    win::WindowSystem* system = win::WindowSystem::get();
    return system ? system->getBackend().getBitsPerPixel() : 32;
}

}  // namespace

UColorSpace::UColorSpace() : UColorSpace(displayBitsPerPixel()) {
}

UColorSpace::UColorSpace(int depth) {
    namedIndices.fill(-1);
    if (depth <= 8) {
        colorCount = largestPalette;
        makePalette();
    } else {
        bitsPerPixel = depth;
        colorCount = depth >= 32 ? manyColors : (std::uint32_t { 1 } << depth);
        trueColorPalette = std::make_unique<URgbPalette>();
    }
    previous = theColorSpace;
    theColorSpace = this;
}

UColorSpace::~UColorSpace() {
    if (theColorSpace == this) theColorSpace = previous;
}

UColorSpace* UColorSpace::get() {
    return theColorSpace;
}

void UColorSpace::startUp() {
    startedColorSpace = std::make_unique<UColorSpace>();
}

void UColorSpace::shutDown() {
    startedColorSpace.reset();
}

void UColorSpace::makePalette() {
    palette = std::make_unique<UPalette>(largestPalette);
    for (int i = 0; i < static_cast<int>(largestPalette); ++i) {
        std::uint32_t color = 0;
        std::uint32_t usage = 0;
        if (i < static_cast<int>(std::size(lowStaticColors))) {
            color = lowStaticColors[i];
            usage = 1;
        } else if (i >= firstHighStaticEntry) {
            color = highStaticColors[i - firstHighStaticEntry];
            usage = 1;
        }
        palette->setEntry(color, i, usage);
    }
    for (int named = 0; named < namedColorCount; ++named) {
        namedIndices[static_cast<std::size_t>(named)] = palette->allocateColor(UColor(named).getRgb());
    }
}

UAbstractPalette* UColorSpace::getActivePalette() const {
    if (palette) return palette.get();
    return trueColorPalette.get();
}

int UColorSpace::allocateColor(std::uint32_t color) {
    return getActivePalette()->allocateColor(color);
}

int UColorSpace::getNamedColorIndex(int named) const {
    if (named < 0 || named >= namedColorCount) return -1;
    return namedIndices[static_cast<std::size_t>(named)];
}

std::vector<std::uint8_t> UColorSpace::remapBitmap(const std::uint8_t* block, std::size_t size) {
    // The header's counts are checked against the block before anything
    // behind the header is read.
    if (!palette || !block || size < PackedHeader::minimumSize) return {};
    const std::size_t headerSize = readPackedField(block, 4);
    const auto width = static_cast<std::int32_t>(readPackedField(block + PackedHeader::widthAt, 4));
    const auto height = static_cast<std::int32_t>(readPackedField(block + PackedHeader::heightAt, 4));
    const std::uint32_t bitCount = readPackedField(block + PackedHeader::bitCountAt, 2);
    const std::uint32_t compression = readPackedField(block + PackedHeader::compressionAt, 4);
    std::uint32_t colors = readPackedField(block + PackedHeader::colorsUsedAt, 4);
    if (colors == 0) colors = largestPalette;
    if (headerSize < PackedHeader::minimumSize || headerSize > size || bitCount != 8 || compression != 0 ||
        colors > largestPalette || width <= 0 || height == 0 || height == INT32_MIN) {
        return {};
    }
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t { 3 };
    const std::size_t tableAt = headerSize;
    const std::size_t pixelsAt = tableAt + std::size_t { colors } * 4;
    if (pixelsAt > size || rows > (size - pixelsAt) / stride) return {};
    const std::size_t pixelBytes = rows * stride;
    const std::uint8_t* pixels = block + pixelsAt;

    std::array<bool, largestPalette> used {};
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const std::uint8_t pixel = pixels[row * stride + x];
            if (pixel >= colors) return {};
            used[pixel] = true;
        }
    }
    std::array<std::uint8_t, largestPalette> entryOf {};
    for (std::uint32_t i = 0; i < colors; ++i) {
        if (!used[i]) continue;
        const std::uint8_t* quad = block + tableAt + std::size_t { i } * 4;
        const std::uint32_t color = (std::uint32_t { quad[2] } << 16) | (std::uint32_t { quad[1] } << 8) | quad[0];
        int index = palette->findColor(color);
        if (index >= 0) {
            palette->retainEntry(index);
        } else {
            index = palette->allocateColor(color);
        }
        entryOf[i] = static_cast<std::uint8_t>(index);
    }

    const std::size_t newTableBytes = std::size_t { colorCount } * 4;
    std::vector<std::uint8_t> out(headerSize + newTableBytes + pixelBytes, 0);
    std::memcpy(out.data(), block, headerSize);
    writePackedField(out.data() + PackedHeader::colorsUsedAt, colorCount, 4);
    for (std::uint32_t i = 0; i < colorCount; ++i) writePackedField(out.data() + headerSize + i * 2, i, 2);
    std::uint8_t* newPixels = out.data() + headerSize + newTableBytes;
    std::memcpy(newPixels, pixels, pixelBytes);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            std::uint8_t& pixel = newPixels[row * stride + x];
            pixel = entryOf[pixel];
        }
    }
    return out;
}
