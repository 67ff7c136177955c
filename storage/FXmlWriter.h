#pragma once

// Writes tagged text to a stream: every line indented by one tab per open
// element and ended by CR LF; tags are closed in reverse order of opening.
//
// What it writes is well-formed XML 1.0 for any text: element text and
// escaped attribute values carry references where XML needs them, comments
// never hold "--", and a text holding a character XML does not allow (a
// control character other than tab, line feed and carriage return, U+FFFE,
// U+FFFF, or bytes that are not UTF-8) is refused: the call writes nothing,
// answers false and getErrorText tells why.

#include "collect/CmStack.h"
#include "collect/CmText.h"

class CmLinkedList;
class FStream;

class FXmlWriter {
public:
    // Flag bits.
    static constexpr int omitEmptyAttributes = 1;
    // Without this bit values are written as they are, for values already in XML form.
    static constexpr int escapeAttributeValues = 2;

    static constexpr const char* lineEnd = "\r\n";

    // Keeps a plain reference to the stream.
    FXmlWriter(FStream* stream, int flags);
    FXmlWriter(const FXmlWriter&) = delete;
    FXmlWriter& operator=(const FXmlWriter&) = delete;

    // Writes the text line by line at the current depth; a last line without
    // a newline is written as a line too. False when the stream took fewer
    // bytes than it was given, or the text was refused.
    bool writeText(const char* text);
    // A tag with its attributes (FXmlAttribute records, or null); a non-empty
    // element opens a level.
    bool writeStartTag(const char* name, const CmLinkedList* attributes, bool empty);
    bool writeElement(const char* name, int count, const char* const* names, const char* const* values, bool empty);
    // False, and nothing written, unless the name is the innermost open element's.
    bool writeEndTag(const char* name);
    // The trimmed text as a comment, every "--" in it written as "- -"; nothing for an empty one.
    bool writeComment(const char* text);

    int getDepth() const { return elements.getCount(); }
    // Why the last refused text was refused; empty while none was.
    const char* getErrorText() const { return error.getChars(); }

private:
    bool writeLine(const char* text, int length);
    // False, with the error text set, when the text holds a character XML does not allow.
    bool checkCharacters(const char* text, const char* holder);
    bool checkAttributes(const CmLinkedList* attributes);
    void appendValue(CmText& line, const CmText& value) const;

    FStream* stream { nullptr };
    int flags { 0 };
    CmStack elements;
    CmText error;
};
