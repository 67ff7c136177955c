#pragma once

// Writes tagged text to a stream: every line indented by one tab per open
// element and ended by CR LF; tags are closed in reverse order of opening.

#include "collect/CmStack.h"

class CmLinkedList;
class CmText;
class FStream;

class FXmlWriter {
public:
    // Flag bits.
    static constexpr int omitEmptyAttributes = 1;
    static constexpr int escapeAttributeValues = 2;

    static constexpr const char* lineEnd = "\r\n";

    // Keeps a plain reference to the stream.
    FXmlWriter(FStream* stream, int flags);
    FXmlWriter(const FXmlWriter&) = delete;
    FXmlWriter& operator=(const FXmlWriter&) = delete;

    // Writes the text line by line at the current depth; a last line without
    // a newline is written as a line too. Texts are written as they are.
    // False only when the stream took fewer bytes than it was given.
    bool writeText(const char* text);
    // A tag with its attributes (FXmlAttribute records, or null); a non-empty
    // element opens a level.
    bool writeStartTag(const char* name, const CmLinkedList* attributes, bool empty);
    bool writeElement(const char* name, int count, const char* const* names, const char* const* values, bool empty);
    // False, and nothing written, unless the name is the innermost open element's.
    bool writeEndTag(const char* name);
    // The trimmed text as a comment; nothing for an empty one.
    bool writeComment(const char* text);

    int getDepth() const { return elements.getCount(); }

private:
    bool writeLine(const char* text, int length);
    void appendValue(CmText& line, const CmText& value) const;

    FStream* stream { nullptr };
    int flags { 0 };
    CmStack elements;
};
