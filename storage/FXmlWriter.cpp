#include "storage/FXmlWriter.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/CmUtf8.h"
#include "collect/FStream.h"
#include "storage/FXmlAttribute.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char32_t byteOrderMarkReversed = 0xFFFE;
constexpr char32_t notACharacter = 0xFFFF;

// The characters XML 1.0 allows: tab, line feed, carriage return, and every
// other character from the space up except U+FFFE and U+FFFF.
bool isXmlCharacter(char32_t code) {
    if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
    return code != byteOrderMarkReversed && code != notACharacter;
}

// Element text: the markup characters, ">" where it would close "]]>", and a
// carriage return (a reader turns a bare one into a line feed) as references.
void appendEscapedText(CmText& line, const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '&') {
            line.append("&amp;");
        } else if (c == '<') {
            line.append("&lt;");
        } else if (c == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
            line.append("&gt;");
        } else if (c == '\r') {
            line.append("&#13;");
        } else {
            line.append(&c, 1);
        }
    }
}

// An attribute value in double quotes: a reader turns tab, line feed and
// carriage return written as they are into spaces, so they go as references.
void appendEscapedValue(CmText& line, const char* value) {
    for (const char* c = value; *c != '\0'; ++c) {
        switch (*c) {
        case '"': line.append("&quot;"); break;
        case '&': line.append("&amp;"); break;
        case '<': line.append("&lt;"); break;
        case '>': line.append("&gt;"); break;
        case '\t': line.append("&#9;"); break;
        case '\n': line.append("&#10;"); break;
        case '\r': line.append("&#13;"); break;
        default: line.append(c, 1); break;
        }
    }
}

// A comment may not hold two hyphens in a row.
void separateHyphens(CmText& text) {
    for (int at = text.find("--"); at >= 0; at = text.find("--")) text.insert(at + 1, " ");
}

}  // namespace

FXmlWriter::FXmlWriter(FStream* target, int writerFlags) : stream(target), flags(writerFlags) {
    elements.setOwnership(CmContainer::Ownership::owns);
}

bool FXmlWriter::writeLine(const char* text, int length) {
    if (length <= 0) return true;
    CmText line = CmText::filled('\t', elements.getCount());
    line.append(text, length);
    line.append(lineEnd);
    return stream->writeBytes(line.getChars(), line.getLength());
}

bool FXmlWriter::writeText(const char* text) {
    if (text == nullptr) return true;
    if (!checkCharacters(text, "the text of an element")) return false;
    bool written = true;
    const char* line = text;
    while (*line != '\0') {
        const char* newline = std::strchr(line, '\n');
        const char* end = newline ? newline : line + std::strlen(line);
        // A CR before the newline is part of the line end, written as CR LF.
        const char* content = newline && end > line && end[-1] == '\r' ? end - 1 : end;
        CmText escaped;
        appendEscapedText(escaped, line, static_cast<int>(content - line));
        written = writeLine(escaped.getChars(), escaped.getLength()) && written;
        if (newline == nullptr) break;
        line = newline + 1;
    }
    return written;
}

bool FXmlWriter::checkCharacters(const char* text, const char* holder) {
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length;) {
        char32_t code = 0;
        const int count = decodeUtf8(text + i, length - i, code);
        if (count > 0 && isXmlCharacter(code)) {
            i += static_cast<std::size_t>(count);
            continue;
        }
        char what[64];
        if (count == 0) {
            std::snprintf(what, sizeof what, " holds the byte 0x%02X, which starts no UTF-8 character",
                          static_cast<unsigned char>(text[i]));
        } else {
            std::snprintf(what, sizeof what, " holds U+%04X, a character XML does not allow",
                          static_cast<unsigned>(code));
        }
        error = holder;
        error.append(what);
        return false;
    }
    return true;
}

bool FXmlWriter::checkAttributes(const CmLinkedList* attributes) {
    if (attributes == nullptr) return true;
    for (auto it = attributes->createIterator(); !it->isDone();) {
        const auto* attribute = static_cast<const FXmlAttribute*>(it->next());
        CmText holder("the value of the attribute ");
        holder.appendCopy(attribute->getName());
        if (!checkCharacters(attribute->getValue().getChars(), holder.getChars())) return false;
    }
    return true;
}

void FXmlWriter::appendValue(CmText& line, const CmText& value) const {
    if ((flags & escapeAttributeValues) == 0) {
        line.appendCopy(value);
    } else {
        appendEscapedValue(line, value.getChars());
    }
}

bool FXmlWriter::writeStartTag(const char* name, const CmLinkedList* attributes, bool empty) {
    if (!checkAttributes(attributes)) return false;
    CmText line("<");
    line.append(name);
    if (attributes != nullptr) {
        for (auto it = attributes->createIterator(); !it->isDone();) {
            const auto* attribute = static_cast<const FXmlAttribute*>(it->next());
            if ((flags & omitEmptyAttributes) != 0 && attribute->getValue().isEmpty()) continue;
            line.append(" ");
            line.appendCopy(attribute->getName());
            line.append("=\"");
            appendValue(line, attribute->getValue());
            line.append("\"");
        }
    }
    if (empty) {
        line.append("/>");
        return writeLine(line.getChars(), line.getLength());
    }
    line.append(">");
    const bool written = writeLine(line.getChars(), line.getLength());
    elements.push(new CmString(name));
    return written;
}

bool FXmlWriter::writeElement(const char* name, int count, const char* const* names, const char* const* values,
                              bool empty) {
    CmLinkedList attributes;
    attributes.setOwnership(CmContainer::Ownership::owns);
    for (int i = 0; i < count; ++i) attributes.append(new FXmlAttribute(names[i], values[i]));
    return writeStartTag(name, &attributes, empty);
}

bool FXmlWriter::writeEndTag(const char* name) {
    const auto* innermost = static_cast<const CmString*>(elements.top());
    if (innermost == nullptr || std::strcmp(innermost->getChars(), name) != 0) return false;
    elements.pop()->release();
    CmText line("</");
    line.append(name);
    line.append(">");
    return writeLine(line.getChars(), line.getLength());
}

bool FXmlWriter::writeComment(const char* text) {
    CmText trimmed(text);
    trimmed.trim();
    if (trimmed.isEmpty()) return true;
    if (!checkCharacters(trimmed.getChars(), "a comment")) return false;
    separateHyphens(trimmed);
    CmText line("<!-- ");
    line.appendCopy(trimmed);
    line.append(" -->");
    return writeLine(line.getChars(), line.getLength());
}
