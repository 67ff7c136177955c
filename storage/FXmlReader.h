#pragma once

// Reads tagged text from a byte stream tag by tag and hands tags, text and
// comments to handlers a client overrides. The reader keeps the stack of open
// elements itself, tolerates a "<" inside text, and skips document type
// declarations, CDATA sections, processing instructions and a UTF-8
// byte-order mark at the start of the stream. Elements nest at most maxDepth
// deep: a deeper one is malformed, so that clients reading the content by
// nested parses never run out of stack.

#include "collect/CmLinkedList.h"
#include "collect/CmStack.h"

#include <cstdint>
#include <memory>
#include <string>

class FStream;

class FXmlReader {
public:
    // Error codes; 4 and 5 are set by clients, which may add codes of their own.
    static constexpr int noError = 0;
    static constexpr int malformedError = 1;
    static constexpr int refusedError = 2;
    static constexpr int endOfInputError = 3;
    static constexpr int missingAttributesError = 4;
    static constexpr int unexpectedTagError = 5;

    // Option bit: comments go to the comment handler instead of being skipped.
    static constexpr int passComments = 1;
    // Option bit: text ends at any markup ("<" before a name, "/", "!" or
    // "?"), not only at the end tag of its element, so that text standing
    // before a child element does not take the child in.
    static constexpr int textEndsAtMarkup = 2;

    static constexpr int bufferSize = 2048;
    static constexpr int textPieceSize = 4096;
    static constexpr int commentPieceSize = 4094;
    static constexpr int maxAttributeNameLength = 47;
    static constexpr int maxAttributeValueLength = 2047;
    static constexpr int maxDepth = 256;

    // Retains the stream; reads it in blocks of bufferSize bytes, or byte by
    // byte when not buffered.
    FXmlReader(FStream* stream, bool buffered);
    FXmlReader(const FXmlReader&) = delete;
    FXmlReader& operator=(const FXmlReader&) = delete;
    virtual ~FXmlReader();

    // A start tag with its attributes (FXmlAttribute records, valid only during
    // the call); false refuses the tag (error 2).
    virtual bool startElement(const char* name, const CmLinkedList* attributes, bool empty, void* clientValue);
    virtual bool endElement(const char* name, void* clientValue);
    // Text in pieces; a length of 0 marks the end of a text run.
    virtual void characters(const char* bytes, int length, void* clientValue);
    // A comment in NUL-terminated pieces; only with the passComments option.
    virtual void comment(const char* piece, void* clientValue, bool last);

    // Reads to the end of the input, or until the element that was innermost
    // when it started is closed; true when no error is set. Every handler
    // call receives the client value.
    bool parse(void* clientValue);
    // The same without calling any handler.
    void skipElement();
    // The translated text of the current error code; "" for codes without one.
    // Clients with codes of their own answer their texts for them.
    virtual const char* getErrorText() const;
    // Reads another stream from its start (retained; null for none): the
    // open elements, the error and the bytes still buffered are forgotten.
    void restart(FStream* source);

    int getErrorCode() const { return errorCode; }
    void setErrorCode(int code) { errorCode = code; }
    int getLineCount() const { return lineCount; }
    int getDepth() const { return elements.getCount(); }
    void setCComments(bool on) { cComments = on; }
    void setOptions(std::int32_t value) { options = value; }

protected:
    std::int32_t errorCode { noError };

private:
    // The next byte, or -1 at the end of the input.
    int nextByte();
    void pushBack(int byte);
    // Whether the coming bytes are these; nothing is consumed.
    bool lookingAt(const char* bytes);
    void skip(int count);
    // A line break met between tokens: CR LF and LF CR are one.
    void countLineBreak(int first);
    // Any byte of a text, comment or value, counting its line breaks the same way.
    void noteContentByte(int byte);
    bool isLineBreak(int byte) const { return byte == '\r' || byte == '\n'; }
    bool isBlank(int byte) const { return byte == ' ' || byte == '\t'; }
    // Skips a byte-order mark when the stream starts with one.
    void skipByteOrderMark();
    // Skips a "/*" comment when that option is on and one starts here.
    bool skipCComment();
    void fail(int code);

    void readMarkup(void* clientValue);
    void readStartTag(void* clientValue);
    void readEndTag(void* clientValue);
    void readText(void* clientValue);
    void readComment(void* clientValue);
    void readInstruction();
    void skipCData();
    void skipDeclaration();
    // Reads attribute tokens up to the end of a tag; answers the closing
    // token: '>' for ">", '/' for "/>", '?' for "?>", 0 after an error.
    int readAttributes(CmLinkedList& attributes);
    bool readAttribute(CmLinkedList& attributes);
    bool readAttributeValue(std::string& value);
    bool textEndsHere();
    // After a "<" given back: whether markup starts there.
    bool markupStartsHere();
    void returnAttributes(CmLinkedList& attributes);

    std::int8_t cComments { 0 };
    FStream* stream { nullptr };
    bool started { false };
    int lineCount { 0 };
    // The line break that opened a pair within content, 0 after any other byte.
    int openBreak { 0 };
    std::unique_ptr<char[]> buffer;
    int capacity { 0 };
    int fill { 0 };
    int readPosition { 0 };
    // Bytes given back, the next one last.
    std::string pushedBack;
    CmStack elements;
    // Attribute records kept for reuse between tags.
    CmLinkedList attributePool;
    std::int32_t options { 0 };
    std::int8_t skipMode { 0 };
};
