#include "storage/FXmlWriter.h"
#include "collect/CmLinkedList.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/FXmlAttribute.h"
#include "storage/tests/RecordingXmlReader.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

std::string contentsOf(const FMemoryStream& stream) {
    return std::string(stream.getData(), stream.getLength());
}

const char* const markupValue = "x & \"y\" > <z>";

// A document with attribute values full of markup characters, text lines and
// a comment, written with escaped values.
std::string writtenDocument() {
    FMemoryStream stream;
    FXmlWriter writer(&stream, FXmlWriter::escapeAttributeValues);
    EXPECT_TRUE(writer.writeComment("  Written by the tests  "));
    const char* const docNames[] = { "version" };
    const char* const docValues[] = { "1" };
    EXPECT_TRUE(writer.writeElement("doc", 1, docNames, docValues, false));
    const char* const itemNames[] = { "name", "v" };
    const char* const itemValues[] = { "a<b", markupValue };
    EXPECT_TRUE(writer.writeElement("item", 2, itemNames, itemValues, true));
    CmLinkedList attributes;
    attributes.setOwnership(CmContainer::Ownership::owns);
    attributes.append(new FXmlAttribute("title", "Tom's"));
    EXPECT_TRUE(writer.writeStartTag("section", &attributes, false));
    EXPECT_TRUE(writer.writeText("line one\nline two\r\n\nline three"));
    EXPECT_TRUE(writer.writeEndTag("section"));
    EXPECT_TRUE(writer.writeEndTag("doc"));
    return contentsOf(stream);
}

}  // namespace

TEST(FXmlWriter, IndentedLinesWithEscapedValues) {
    EXPECT_EQ(writtenDocument(), "<!-- Written by the tests -->\r\n"
                                 "<doc version=\"1\">\r\n"
                                 "\t<item name=\"a&lt;b\" v=\"x &amp; &quot;y&quot; &gt; &lt;z&gt;\"/>\r\n"
                                 "\t<section title=\"Tom's\">\r\n"
                                 "\t\tline one\r\n"
                                 "\t\tline two\r\n"
                                 "\t\tline three\r\n"
                                 "\t</section>\r\n"
                                 "</doc>\r\n");
}

TEST(FXmlWriter, FlagsAndMismatchedEndTags) {
    const char* const names[] = { "a", "b" };
    const char* const values[] = { "", "\"1\"" };
    const struct {
        int flags;
        const char* written;
    } cases[] = {
        { 0, "<e a=\"\" b=\"\"1\"\"/>\r\n" },
        { FXmlWriter::omitEmptyAttributes, "<e b=\"\"1\"\"/>\r\n" },
        { FXmlWriter::omitEmptyAttributes | FXmlWriter::escapeAttributeValues, "<e b=\"&quot;1&quot;\"/>\r\n" },
    };
    for (const auto& flagged : cases) {
        FMemoryStream stream;
        FXmlWriter writer(&stream, flagged.flags);
        writer.writeElement("e", 2, names, values, true);
        EXPECT_EQ(contentsOf(stream), flagged.written) << flagged.flags;
    }

    FMemoryStream stream;
    FXmlWriter writer(&stream, 0);
    EXPECT_FALSE(writer.writeEndTag("a"));
    writer.writeStartTag("a", nullptr, false);
    writer.writeStartTag("b", nullptr, false);
    const int written = stream.getLength();
    EXPECT_FALSE(writer.writeEndTag("a"));
    EXPECT_EQ(stream.getLength(), written);
    EXPECT_TRUE(writer.writeEndTag("b"));
    EXPECT_TRUE(writer.writeComment(" \t "));
    EXPECT_TRUE(writer.writeText("\n\n"));
    EXPECT_TRUE(writer.writeEndTag("a"));
    EXPECT_EQ(contentsOf(stream), "<a>\r\n\t<b>\r\n\t</b>\r\n</a>\r\n");
    EXPECT_EQ(writer.getDepth(), 0);
}

TEST(FXmlWriter, WrittenDocumentReadsBack) {
    Reading reading(writtenDocument());
    EXPECT_EQ(reading.events(), std::string("C[ Written by the tests |]<doc version=1><item name=a<b v=") +
                                    markupValue +
                                    "/><section title=Tom's>T[line one\r\n\t\tline two\r\n\t\tline three\r\n\t]"
                                    "</section></doc>");
}

TEST(FXmlWriterPeer, XmllintAcceptsWrittenDocuments) {
    TemporaryFolder folder;
    const std::string path = folder.file("written.xml");
    std::ofstream(path, std::ios::binary) << writtenDocument();
    EXPECT_EQ(runCommand("xmllint --noout " + path + " 2>&1; echo $?"), "0\n");
    EXPECT_EQ(runCommand("xmllint --xpath 'string(/doc/item/@v)' " + path), std::string(markupValue) + "\n");
    EXPECT_EQ(runCommand("xmllint --xpath 'string(/doc/item/@name)' " + path), "a<b\n");
}
