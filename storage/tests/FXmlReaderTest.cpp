#include "storage/FXmlReader.h"
#include "collect/CmLinkedList.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/tests/RecordingXmlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string eventsOf(const std::string& xml) {
    return Reading(xml).events();
}

std::string repeated(const std::string& piece, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += piece;
    return result;
}

}  // namespace

TEST(FXmlReader, TagsTextAndComments) {
    const struct {
        const char* xml;
        const char* events;
    } cases[] = {
        { "<a/>", "<a/>" },
        { "<a x=\"1\" y='two words'>\n</a>", "<a x=1 y=two words></a>" },
        { "<a>1 < 2</a>", "<a>T[1 < 2]</a>" },
        { "<a>see <b>bold</b> here</a>", "<a>T[see <b>bold</b> here]</a>" },
        { "<x>t</xy>", "<x>T[t]</x>" },
        { "<!-- outer <!-- inner --> still outer -->", "C[ outer <!-- inner --> still outer |]" },
        { "<?xml version=\"1.0\" encoding='UTF-8'?><a/>", "<a/>" },
        { "<!DOCTYPE a [ <!ENTITY e \"x>y\"> ]><a/>", "<a/>" },
        { "<a><![CDATA[ <not a tag> ]]></a>", "<a></a>" },
        { "<a v='&nbsp;&#0;&#65;&lt;&gt;&amp;&quot;&apos;&copy;&unknown;'/>", "<a v= &#0;A<>&\"'\xC2\xA9&unknown;/>" },
        { "<a v='&ltfoo;&#x41;&#x1F3B5;&#x110000;'/>", "<a v=<A\xF0\x9F\x8E\xB5&#x110000;/>" },
        { "top text<a/>", "T[top text]<a/>" },
    };
    for (const auto& good : cases) EXPECT_EQ(eventsOf(good.xml), good.events) << good.xml;
}

TEST(FXmlReader, TextEndsAtMarkupWhenAsked) {
    const struct {
        const char* xml;
        const char* events;
    } cases[] = {
        { "<a>see <b>bold</b> here</a>", "<a>T[see ]<b>T[bold]</b>T[here]</a>" },
        { "<a>1 < 2 <!-- c --></a>", "<a>T[1 < 2 ]C[ c |]</a>" },
        { "<a>x<?pi?>y</a>", "<a>T[x]T[y]</a>" },
    };
    for (const auto& good : cases) {
        Reading reading(good.xml, true, FXmlReader::passComments | FXmlReader::textEndsAtMarkup);
        EXPECT_EQ(reading.events(), good.events) << good.xml;
    }
}

TEST(FXmlReader, RestartReadsAnotherStreamAfterAnError) {
    Reading reading("<a><b>");
    EXPECT_FALSE(reading.reader.parse(nullptr));
    auto next = streamOf("<c/>");
    reading.reader.restart(next.get());
    reading.reader.log.clear();
    EXPECT_TRUE(reading.reader.parse(nullptr));
    EXPECT_EQ(reading.reader.log, "<c/>");
    EXPECT_EQ(reading.reader.getDepth(), 0);
}

TEST(FXmlReader, ErrorsByCode) {
    const struct {
        std::string xml;
        int code;
    } cases[] = {
        { "<a></b>", FXmlReader::malformedError },
        { "</a>", FXmlReader::malformedError },
        { "<a></a >", FXmlReader::malformedError },
        { "<a x=1/>", FXmlReader::malformedError },
        { "<a x/>", FXmlReader::malformedError },
        { "<a v='&amp'/>", FXmlReader::malformedError },
        { "<a " + std::string(FXmlReader::maxAttributeNameLength + 1, 'n') + "='v'/>", FXmlReader::malformedError },
        { "<a v='" + std::string(FXmlReader::maxAttributeValueLength + 1, 'v') + "'/>", FXmlReader::malformedError },
        { "<!x>", FXmlReader::malformedError },
        { "<?pi data?>", FXmlReader::malformedError },
        { "<a x='1'?>", FXmlReader::malformedError },
        { "<?xml version='1'/>", FXmlReader::malformedError },
        { "<a x='1", FXmlReader::endOfInputError },
        { "<a>text", FXmlReader::endOfInputError },
        { "<a><b></b>", FXmlReader::endOfInputError },
        { "<!-- open", FXmlReader::endOfInputError },
        { "<a", FXmlReader::endOfInputError },
        { repeated("<a>", FXmlReader::maxDepth + 1), FXmlReader::malformedError },
    };
    for (const auto& bad : cases) {
        Reading reading(bad.xml);
        EXPECT_FALSE(reading.reader.parse(nullptr)) << bad.xml.substr(0, 40);
        EXPECT_EQ(reading.reader.getErrorCode(), bad.code) << bad.xml.substr(0, 40);
    }
    Reading refused("<a><b/><c/></a>");
    refused.reader.refuse = "b";
    EXPECT_FALSE(refused.reader.parse(nullptr));
    EXPECT_EQ(refused.reader.getErrorCode(), FXmlReader::refusedError);
    EXPECT_EQ(refused.reader.log, "<a><b/>");
}

TEST(FXmlReader, ErrorTexts) {
    const char* const texts[] = { "",
                                  "Xml data malformed!",
                                  "Unexpected tag or invalid attributes!",
                                  "Unexpected end of file!",
                                  "Not enough actual attributes in tag!",
                                  "Unexpected Tag!",
                                  "" };
    Reading reading("");
    for (int code = 0; code < static_cast<int>(std::size(texts)); ++code) {
        reading.reader.setErrorCode(code);
        EXPECT_STREQ(reading.reader.getErrorText(), texts[code]) << code;
    }
}

TEST(FXmlReader, LongTextAndCommentsInPieces) {
    const std::string text(FXmlReader::textPieceSize + 904, 't');
    Reading reading("<a>" + text + "</a>");
    ASSERT_TRUE(reading.reader.parse(nullptr));
    EXPECT_EQ(reading.reader.log, "<a>T[" + text + "]</a>");
    EXPECT_EQ(reading.reader.pieces, 2);
    EXPECT_EQ(reading.reader.runs, 1);

    const std::string note(FXmlReader::commentPieceSize + 6, 'c');
    Reading comments("<!--" + note + "-->");
    ASSERT_TRUE(comments.reader.parse(nullptr));
    EXPECT_EQ(comments.reader.log, "C[" + note.substr(0, FXmlReader::commentPieceSize) + "]C[cccccc|]");

    Reading skipped("<!-- gone --><a/>", true, 0);
    EXPECT_EQ(skipped.events(), "<a/>");
}

TEST(FXmlReader, LinesAndCComments) {
    Reading lines("<a>\r\n<b x='1'\n\ry='2'/>one\ntwo\r\n\r\nthree</a>\n\n");
    ASSERT_TRUE(lines.reader.parse(nullptr));
    EXPECT_EQ(lines.reader.getLineCount(), 7);

    Reading cStyle("/* a comment <a/> */<a /* between */ x='1'/>");
    cStyle.reader.setCComments(true);
    EXPECT_EQ(cStyle.events(), "<a x=1/>");
}

// A byte-order mark opens many UTF-8 files; only there is it no text.
TEST(FXmlReader, ALeadingByteOrderMarkIsSkipped) {
    const struct {
        const char* xml;
        const char* events;
    } cases[] = {
        { "\xEF\xBB\xBF<a>x</a>", "<a>T[x]</a>" },
        { "\xEF\xBB\xBFtop<a/>", "T[top]<a/>" },
        { "\xEF\xBB\xBF", "" },
        { "<a>\xEF\xBB\xBFx</a>", "<a>T[\xEF\xBB\xBFx]</a>" },
    };
    for (const auto& c : cases) {
        for (const bool buffered : { true, false }) {
            EXPECT_EQ(Reading(c.xml, buffered).events(), c.events) << c.xml << (buffered ? "" : ", unbuffered");
        }
    }
}

TEST(FXmlReader, UnbufferedReadsTheSame) {
    const std::string xml = "<a x='1'>\n\t<b>text &amp; more</b>\n\t<!-- c -->\n\t<c/>\n</a>\n";
    Reading buffered(xml, true);
    Reading unbuffered(xml, false);
    EXPECT_EQ(buffered.events(), unbuffered.events());
    EXPECT_EQ(buffered.reader.log, "<a x=1><b>T[text &amp; more]</b>C[ c |]<c/></a>");
}

namespace {

// Reads each "section" by a parse of its own and skips each "skip".
class SectionReader : public RecordingReader {
public:
    using RecordingReader::RecordingReader;

    bool startElement(const char* name, const CmLinkedList* attributes, bool empty, void* clientValue) override {
        RecordingReader::startElement(name, attributes, empty, clientValue);
        if (empty) return true;
        if (std::string(name) == "skip") {
            skipElement();
            log += "(skipped)";
            return true;
        }
        if (std::string(name) == "section") {
            const bool read = parse(clientValue);
            log += "(section read)";
            return read;
        }
        return true;
    }
};

}  // namespace

// A client that reads every element's content by a parse of its own.
class NestingReader : public FXmlReader {
public:
    using FXmlReader::FXmlReader;
    bool startElement(const char*, const CmLinkedList*, bool empty, void* clientValue) override {
        deepest = std::max(deepest, getDepth());
        return empty || parse(clientValue);
    }
    int deepest { 0 };
};

TEST(FXmlReader, NestedParsesStopAtTheDepthBound) {
    const int levels = 100000;
    auto deep = streamOf(repeated("<a>", levels) + repeated("</a>", levels));
    NestingReader reader(deep.get(), true);
    EXPECT_FALSE(reader.parse(nullptr));
    EXPECT_EQ(reader.getErrorCode(), FXmlReader::malformedError);
    EXPECT_EQ(reader.deepest, FXmlReader::maxDepth);

    auto deepest = streamOf(repeated("<a>", FXmlReader::maxDepth) + repeated("</a>", FXmlReader::maxDepth));
    NestingReader allowed(deepest.get(), true);
    EXPECT_TRUE(allowed.parse(nullptr)) << allowed.getErrorCode();
    EXPECT_EQ(allowed.deepest, FXmlReader::maxDepth);
}

TEST(FXmlReader, NestedParseAndSkip) {
    auto stream = streamOf("<doc><section><p>x</p></section><skip><p>hidden</p></skip><tail/></doc>");
    SectionReader reader(stream.get(), true);
    ASSERT_TRUE(reader.parse(nullptr));
    EXPECT_EQ(reader.log, "<doc><section><p>T[x]</p></section>(section read)<skip>(skipped)<tail/></doc>");
    EXPECT_EQ(reader.getDepth(), 0);
}
