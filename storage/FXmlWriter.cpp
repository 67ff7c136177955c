#include "storage/FXmlWriter.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FStream.h"
#include "storage/FXmlAttribute.h"

#include <cstring>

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
    bool written = true;
    const char* line = text;
    while (line != nullptr && *line != '\0') {
        const char* newline = std::strchr(line, '\n');
        const char* end = newline ? newline : line + std::strlen(line);
        // A CR before the newline would end up before the line's own CR LF.
        const char* content = end > line && end[-1] == '\r' ? end - 1 : end;
        written = writeLine(line, static_cast<int>(content - line)) && written;
        line = newline ? newline + 1 : nullptr;
    }
    return written;
}

void FXmlWriter::appendValue(CmText& line, const CmText& value) const {
    if ((flags & escapeAttributeValues) == 0) {
        line.appendCopy(value);
        return;
    }
    for (const char* c = value.getChars(); *c != '\0'; ++c) {
        switch (*c) {
        case '"': line.append("&quot;"); break;
        case '&': line.append("&amp;"); break;
        case '<': line.append("&lt;"); break;
        case '>': line.append("&gt;"); break;
        default: line.append(c, 1); break;
        }
    }
}

bool FXmlWriter::writeStartTag(const char* name, const CmLinkedList* attributes, bool empty) {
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
    CmText line("<!-- ");
    line.appendCopy(trimmed);
    line.append(" -->");
    return writeLine(line.getChars(), line.getLength());
}
