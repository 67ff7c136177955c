// Hands arbitrary bytes to every XML reader: the in-memory scanner (reading
// each element's content by recursion and describing the position of any
// error), the translation table parser, and the stream reader (reading some
// elements by nested parses and skipping others). The bytes lie in a block of
// their own size, so a read past the input's end is caught.

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/FXmlReader.h"
#include "storage/FxmlParser.h"
#include "storage/UTranslator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int maxExcerpt = 600;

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

class StreamReader : public FXmlReader {
public:
    using FXmlReader::FXmlReader;

    bool startElement(const char* name, const CmLinkedList*, bool empty, void* clientValue) override {
        if (empty) return true;
        if (name[0] == 'k') {
            skipElement();
            return true;
        }
        return name[0] != 's' || parse(clientValue);
    }
    void characters(const char* bytes, int length, void*) override {
        if (length < 0 || length > textPieceSize || (length > 0 && bytes == nullptr)) std::abort();
    }
    void comment(const char* piece, void*, bool) override {
        if (std::strlen(piece) > commentPieceSize) std::abort();
    }
};

void scan(const char* bytes, int size) {
    Scanner scanner(bytes, size);
    if (!scanner.scan(nullptr)) {
        // The handlers here refuse nothing: every failure is the scanner's and has its message.
        if (scanner.getMessage() == nullptr) std::abort();
        CmText excerpt;
        scanner.describeErrorPosition(&excerpt);
        if (excerpt.getLength() > maxExcerpt) std::abort();
    } else if (scanner.getMessage() != nullptr) {
        std::abort();
    }
}

void readTable(const char* bytes, int size) {
    UTranslator translator;
    translator.setLanguageCode("de");
    translator.loadTable(bytes, size);
    for (int i = 0; i < translator.getLanguageCount(); ++i) {
        if (translator.getLanguageCodeAt(i) == nullptr || translator.getLanguageNameAt(i) == nullptr) std::abort();
    }
    translator.validateLanguage();
}

void readStream(const char* bytes, int size) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeBytes(bytes, size);
    stream->rewind();
    StreamReader reader(stream.get(), (size & 1) != 0);
    reader.setOptions(FXmlReader::passComments);
    reader.setCComments((size & 2) != 0);
    if (reader.parse(nullptr) != (reader.getErrorCode() == FXmlReader::noError)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > INT32_MAX) return 0;
    auto bytes = std::make_unique<char[]>(size);
    std::memcpy(bytes.get(), data, size);
    const int length = static_cast<int>(size);
    scan(bytes.get(), length);
    readTable(bytes.get(), length);
    readStream(bytes.get(), length);
    return 0;
}
