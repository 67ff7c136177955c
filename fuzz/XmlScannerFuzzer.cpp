// Scans arbitrary bytes as XML, reading every element's content by recursion
// and describing the position of any error. The bytes lie in a block of their
// own size, so a read past the input's end is caught.

#include "collect/CmText.h"
#include "storage/FxmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class Scanner : public FxmlParser {
public:
    using FxmlParser::FxmlParser;

    bool text(const char* chars) override { return std::strlen(chars) < workBufferSize; }
    bool startElement(const char* name, bool empty, int count, const char* const* names,
                      const char* const* values) override {
        if (count < 0 || count > maxAttributes) std::abort();
        for (int i = 0; i < count; ++i) {
            if (names[i][0] == '\0' || std::strlen(values[i]) >= workBufferSize) std::abort();
        }
        return empty || scan(name);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > INT32_MAX) return 0;
    auto bytes = std::make_unique<char[]>(size);
    std::memcpy(bytes.get(), data, size);
    Scanner scanner(bytes.get(), static_cast<int>(size));
    if (!scanner.scan(nullptr)) {
        CmText excerpt;
        scanner.describeErrorPosition(&excerpt);
        if (excerpt.getLength() > 600) std::abort();
    } else if (scanner.getMessage() != nullptr) {
        std::abort();
    }
    return 0;
}
