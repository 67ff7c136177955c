#pragma once

// Scans an XML text that lies in memory and hands its character data,
// comments, processing instructions and start tags to handlers a client
// overrides; an element's content is read by calling scan again from the
// start-tag handler with the element's name.
//
// The grammar is a subset of XML 1.0: elements, quoted attributes, character
// data with entity and character references (stored as UTF-8), comments and
// processing instructions; no CDATA, no document type declarations. Every
// error the scanner meets sets a message; a handler that answers false may
// set one itself.
//
// A start-up hook named "FxmlParser" registers the XML file type.

#include <memory>
#include <vector>

class CmText;

class FxmlParser {
public:
    // Bytes of the work buffer of one nesting level.
    static constexpr int workBufferSize = 32768;
    static constexpr int maxAttributes = 64;
    // Deeper elements are refused: every level holds a work buffer.
    static constexpr int maxDepth = 256;
    // Characters of an entity name that take part in the lookup.
    static constexpr int maxEntityNameLength = 63;
    // Bytes a reference may store: one character in UTF-8.
    static constexpr int maxReferenceBytes = 4;

    static constexpr const char* nonSupportedTagMessage = "Non supported '<!' tag";
    static constexpr const char* tooLongCommentMessage = "Too long comment";
    static constexpr const char* nonClosedCommentMessage = "Non closed comment";
    static constexpr const char* nonExpectedEndTagMessage = "Non expected end tag";
    static constexpr const char* endTagSyntaxMessage = "syntax error at end tag";
    static constexpr const char* tooLongInstructionMessage = "Too long processing instruction";
    static constexpr const char* nonClosedInstructionMessage = "Non closed processing instruction ( '<? ... ?>')";
    static constexpr const char* tooManyAttributesMessage = "Too many attribute/value pairs";
    static constexpr const char* attributeFieldMessage = "Attribute field not valid";
    static constexpr const char* illegalNameMessage = "Name is not legal";
    static constexpr const char* nameTooLongMessage = "Name too long";
    static constexpr const char* badTokenMessage = "Bad token encountered";
    static constexpr const char* charDataTooLongMessage = "Char Data too long";
    static constexpr const char* attributeValueInvalidMessage = "Attribute value invalid";
    static constexpr const char* attributeValueTooLongMessage = "Attribute value too long";
    static constexpr const char* tooDeepMessage = "Elements nested too deeply";
    static constexpr const char* nonClosedElementMessage = "Non closed element";

    // The XML file type.
    static constexpr const char* fileTypeDescription = "XML File";
    static constexpr const char* fileTypeCode = "TEXT";
    static constexpr const char* fileExtension = "xml";
    static constexpr const char* mimeType = "text/xml";

    // Text after the excerpt's part before the current position.
    static constexpr const char* errorMarker = " <<< HERE <<< ";

    // A length of 0 (or less) means up to the NUL. The text is read in place and must
    // outlive the scanner. A UTF-8 byte-order mark at its start is skipped.
    FxmlParser(const char* text, int length);
    FxmlParser(const FxmlParser&) = delete;
    FxmlParser& operator=(const FxmlParser&) = delete;
    virtual ~FxmlParser();

    // Character data, NUL-terminated; false stops the scan.
    virtual bool text(const char* chars) = 0;
    // Answers are ignored.
    virtual bool processingInstruction(const char* instruction);
    virtual bool comment(const char* commentText);
    // A start tag. For a non-empty element the handler reads the content with
    // scan(name) and answers that call's result; false stops the scan. The
    // pointers are valid only during the call.
    virtual bool startElement(const char* name, bool empty, int count, const char* const* names,
                              const char* const* values) = 0;
    // Read character data or a quoted attribute value into [position, end) and
    // store a NUL: the position after it, or null after setting the message.
    virtual char* readText(char* position, char* end);
    virtual char* readAttributeValue(char* position, char* end);
    virtual void nextChar();

    // True at the end of the input when expected is null, or after the end
    // tag named expected; false on an error (message set) or when a handler
    // answered false.
    bool scan(const char* expected);
    // A name into [buffer, end) with its NUL: the position after the NUL, or null.
    char* readName(char* buffer, char* end);
    // Decodes one reference at the current position into output, or copies
    // one character; output must have maxReferenceBytes free.
    bool readReference(char*& output);
    // Appends an excerpt of the input around the current position.
    void describeErrorPosition(CmText* out) const;

    // The first error's text; null while none happened.
    const char* getMessage() const { return message; }

protected:
    bool atEnd() const { return position >= inputEnd; }
    // The character after the current one, 0 beyond the input.
    int peekChar() const;
    void skipWhiteSpace();
    // Keeps the first message; answers false so callers can return it.
    bool fail(const char* text);

    const char* inputStart { nullptr };
    const char* inputEnd { nullptr };
    const char* position { nullptr };
    int currentChar { 0 };
    const char* message { nullptr };

private:
    struct Level;

    bool scanElementContent(const char* expected);
    bool scanText(Level* level);
    bool scanComment(Level* level);
    bool scanEndTag(Level* level, const char* expected);
    bool scanInstruction(Level* level);
    bool scanStartTag(Level* level);
    // Copies input into the level's buffer until terminator, which is then skipped.
    bool copyUntil(Level* level, const char* terminator, const char* tooLong, const char* nonClosed);
    bool readNumericReference(char*& output);
    bool readEntityReference(char*& output);
    // The work area of the current depth, made on first use and kept for reuse.
    Level* levelAt(int depth);

    std::vector<std::unique_ptr<Level>> levels;
    int depth { 0 };
};
