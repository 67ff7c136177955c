#include "storage/FXmlWriter.h"
#include "collect/CmLinkedList.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/FXmlAttribute.h"
#include "storage/FxmlParser.h"
#include "storage/tests/FileTestSupport.h"
#include "storage/tests/RecordingXmlReader.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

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

// Texts that markup, the rules for white space or the end of a section would
// change if they were written as they are.
const char* const nastyTexts[] = {
    "a & b",
    "x < y > z",
    "]]>",
    "a]]>b]]]>c",
    "&amp; as typed",
    "&#10; as typed",
    "<!-- not a comment -->",
    "<![CDATA[ not a section ]]>",
    "\"double\" and 'single'",
    "tab\tinside",
    "carriage\rreturn",
    "ends with a return\r",
    "  spaces around  ",
    "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5",
};

// Attribute values may hold line breaks as well.
const char* const nastyValues[] = {
    "line\nfeed", "\r\n", "\t", "\n\n", " ", "",
};

std::vector<std::string> allValues() {
    std::vector<std::string> values(std::begin(nastyTexts), std::end(nastyTexts));
    values.insert(values.end(), std::begin(nastyValues), std::end(nastyValues));
    return values;
}

// <doc> with an <e v="..."/> for every value, then a <t> with every text.
std::string nastyDocument() {
    FMemoryStream stream;
    FXmlWriter writer(&stream, FXmlWriter::escapeAttributeValues);
    EXPECT_TRUE(writer.writeStartTag("doc", nullptr, false));
    for (const std::string& value : allValues()) {
        const char* const names[] = { "v" };
        const char* const values[] = { value.c_str() };
        EXPECT_TRUE(writer.writeElement("e", 1, names, values, true)) << value;
    }
    for (const char* text : nastyTexts) {
        EXPECT_TRUE(writer.writeStartTag("t", nullptr, false));
        EXPECT_TRUE(writer.writeText(text)) << text;
        EXPECT_TRUE(writer.writeEndTag("t"));
    }
    EXPECT_TRUE(writer.writeEndTag("doc"));
    return contentsOf(stream);
}

// What the in-memory scanner reads: the values of the e elements and the texts of the t elements.
class Collector : private std::string, public FxmlParser {
public:
    explicit Collector(const std::string& xml) : std::string(xml), FxmlParser(data(), static_cast<int>(size())) { }

    bool text(const char* chars) override {
        texts.back() += chars;
        return true;
    }
    bool startElement(const char* name, bool empty, int count, const char* const*,
                      const char* const* attributeValues) override {
        if (std::string(name) == "e" && count == 1) values.push_back(attributeValues[0]);
        if (std::string(name) == "t") texts.emplace_back();
        return empty || scan(name);
    }

    std::vector<std::string> values;
    std::vector<std::string> texts;
};

// What the stream reader reads as the values of the e elements.
class ValueReader : public FXmlReader {
public:
    using FXmlReader::FXmlReader;
    bool startElement(const char* name, const CmLinkedList* attributes, bool, void*) override {
        if (std::string(name) != "e") return true;
        values.push_back(static_cast<const FXmlAttribute*>(attributes->at(0))->getValue().getChars());
        return true;
    }
    std::vector<std::string> values;
};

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

// Our readers give back every nasty text and value as it was written.
TEST(FXmlWriter, NastyTextsReadBackUnchanged) {
    const std::string xml = nastyDocument();
    Collector scanned(xml);
    ASSERT_TRUE(scanned.scan(nullptr)) << scanned.getMessage() << "\n" << xml;
    EXPECT_EQ(scanned.values, allValues());
    ASSERT_EQ(scanned.texts.size(), std::size(nastyTexts));
    for (std::size_t i = 0; i < std::size(nastyTexts); ++i) {
        EXPECT_EQ(scanned.texts[i], std::string("\r\n\t\t") + nastyTexts[i] + "\r\n\t") << nastyTexts[i];
    }

    FSharedHolder<FMemoryStream> stream = streamOf(xml);
    ValueReader reader(stream.get(), true);
    ASSERT_TRUE(reader.parse(nullptr)) << reader.getErrorCode();
    EXPECT_EQ(reader.values, allValues());
}

// Characters XML does not allow refuse the whole call, whatever it writes.
TEST(FXmlWriter, ForbiddenCharactersAreRefusedWithAReason) {
    const struct {
        const char* bytes;
        const char* reason;
    } cases[] = {
        { "\x01", "U+0001" },
        { "\x08", "U+0008" },
        { "\x0b", "U+000B" },
        { "\x0c", "U+000C" },
        { "\x1f", "U+001F" },
        { "\xef\xbf\xbe", "U+FFFE" },
        { "\xef\xbf\xbf", "U+FFFF" },
        { "\xff", "the byte 0xFF" },
        { "\xc3", "the byte 0xC3" },
        { "\xc0\x80", "the byte 0xC0" },
        { "\xed\xa0\x80", "the byte 0xED" },
        { "\x80", "the byte 0x80" },
    };
    for (const auto& c : cases) {
        const std::string text = std::string("a ") + c.bytes + " b";
        for (const int flags : { 0, FXmlWriter::escapeAttributeValues }) {
            SCOPED_TRACE(testing::Message() << c.reason << ", flags " << flags);
            FMemoryStream stream;
            FXmlWriter writer(&stream, flags);
            ASSERT_TRUE(writer.writeStartTag("doc", nullptr, false));
            const int before = stream.getLength();
            const char* const names[] = { "ok", "v" };
            const char* const values[] = { "fine", text.c_str() };
            EXPECT_FALSE(writer.writeElement("e", 2, names, values, false));
            EXPECT_EQ(writer.getDepth(), 1) << "no element was opened";
            EXPECT_EQ(
                std::string(writer.getErrorText()),
                std::string("the value of the attribute v holds ") + c.reason +
                    (c.reason[0] == 'U' ? ", a character XML does not allow" : ", which starts no UTF-8 character"));
            EXPECT_FALSE(writer.writeText(text.c_str()));
            EXPECT_EQ(std::string(writer.getErrorText()).rfind("the text of an element holds ", 0), 0u);
            EXPECT_FALSE(writer.writeComment(text.c_str()));
            EXPECT_EQ(std::string(writer.getErrorText()).rfind("a comment holds ", 0), 0u);
            EXPECT_EQ(stream.getLength(), before) << "nothing was written";
        }
    }
}

TEST(FXmlWriter, CommentsNeverHoldTwoHyphensInARow) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        { "a -- b", "<!-- a - - b -->\r\n" }, { "--", "<!-- - - -->\r\n" },   { "---x", "<!-- - - -x -->\r\n" },
        { "ends-", "<!-- ends- -->\r\n" },    { "-->", "<!-- - -> -->\r\n" },
    };
    for (const auto& c : cases) {
        FMemoryStream stream;
        FXmlWriter writer(&stream, 0);
        EXPECT_TRUE(writer.writeComment(c.text));
        EXPECT_EQ(contentsOf(stream), c.written) << c.text;
    }
}

TEST(FXmlWriterPeer, XmllintReadsNastyTextsUnchanged) {
    TemporaryFolder folder;
    const std::string path = folder.file("nasty.xml");
    {
        std::ofstream file(path, std::ios::binary);
        file << nastyDocument();
        FMemoryStream comments;
        FXmlWriter writer(&comments, 0);
        for (const char* text : { "a -- b", "---", "ends-", "-->" }) writer.writeComment(text);
        file << contentsOf(comments);
    }
    ASSERT_EQ(runCommand("xmllint --noout " + path + " 2>&1; echo $?"), "0\n");
    const std::vector<std::string> values = allValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string query = "string(/doc/e[" + std::to_string(i + 1) + "]/@v)";
        EXPECT_EQ(runCommand("xmllint --xpath '" + query + "' " + path), values[i] + "\n") << values[i];
    }
    for (std::size_t i = 0; i < std::size(nastyTexts); ++i) {
        const std::string query = "string(/doc/t[" + std::to_string(i + 1) + "])";
        EXPECT_EQ(runCommand("xmllint --xpath '" + query + "' " + path),
                  std::string("\n\t\t") + nastyTexts[i] + "\n\t\n")
            << nastyTexts[i];
    }
}

// No flag lets element text out unescaped: whatever bits the writer is given,
// markup in a text stays text.
TEST(FXmlWriterPeer, EveryFlagCombinationWritesTextXmllintAccepts) {
    TemporaryFolder folder;
    constexpr int everyFlagBit = 0x7;
    for (int flags = 0; flags <= everyFlagBit; ++flags) {
        SCOPED_TRACE(flags);
        FMemoryStream stream;
        FXmlWriter writer(&stream, flags);
        ASSERT_TRUE(writer.writeStartTag("doc", nullptr, false));
        EXPECT_TRUE(writer.writeText("a < b & \"c\" 'd' ]]> <e/> &amp;"));
        ASSERT_TRUE(writer.writeEndTag("doc"));
        const std::string path = folder.file("flags" + std::to_string(flags) + ".xml");
        std::ofstream(path, std::ios::binary) << contentsOf(stream);
        EXPECT_EQ(runCommand("xmllint --noout " + path + " 2>&1; echo $?"), "0\n");
        EXPECT_EQ(runCommand("xmllint --xpath 'string(/doc)' " + path), "\n\ta < b & \"c\" 'd' ]]> <e/> &amp;\n\n");
    }
}
