#pragma once

// An XML stream reader for tests that logs every event it is handed.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/FXmlAttribute.h"
#include "storage/FXmlReader.h"

#include <string>

// Logs every event: tags with their attributes, T[text] for a run of text
// (pieces joined), C[piece] for each comment piece with "|" after the last.
class RecordingReader : public FXmlReader {
public:
    RecordingReader(FStream* stream, bool buffered) : FXmlReader(stream, buffered) { }

    bool startElement(const char* name, const CmLinkedList* attributes, bool empty, void*) override {
        log += "<" + std::string(name);
        for (auto it = attributes->createIterator(); !it->isDone();) {
            const auto* attribute = static_cast<const FXmlAttribute*>(it->next());
            log += " " + std::string(attribute->getName().getChars()) + "=" + attribute->getValue().getChars();
        }
        log += empty ? "/>" : ">";
        return refuse != name;
    }
    bool endElement(const char* name, void*) override {
        log += "</" + std::string(name) + ">";
        return true;
    }
    void characters(const char* bytes, int length, void*) override {
        if (length == 0) {
            log += "]";
            inText = false;
            ++runs;
            return;
        }
        if (!inText) log += "T[";
        log.append(bytes, static_cast<std::size_t>(length));
        inText = true;
        ++pieces;
    }
    void comment(const char* piece, void*, bool last) override {
        log += "C[" + std::string(piece) + (last ? "|]" : "]");
    }

    std::string log;
    std::string refuse;
    bool inText { false };
    int pieces { 0 };
    int runs { 0 };
};

inline FSharedHolder<FMemoryStream> streamOf(const std::string& bytes) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream->rewind();
    return stream;
}

// A reader on a memory stream of the given bytes.
class Reading {
public:
    explicit Reading(const std::string& xml, bool buffered = true, int options = FXmlReader::passComments)
        : stream(streamOf(xml)), reader(stream.get(), buffered) {
        reader.setOptions(options);
    }

    std::string events() {
        if (!reader.parse(nullptr)) return "ERROR " + std::to_string(reader.getErrorCode()) + ": " + reader.log;
        return reader.log;
    }

    FSharedHolder<FMemoryStream> stream;
    RecordingReader reader;
};
