#include "storage/FxmlParser.h"
#include "collect/CmText.h"
#include "collect/CmUtf8.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

// Keeps the scanned text alive for as long as the scanner.
struct Source {
    std::string xml;
};

// Writes every event into a log: T[text] C[comment] P[instruction] and tags
// with their attributes; element content is read by recursion.
class Recorder : private Source, public FxmlParser {
public:
    explicit Recorder(const std::string& text)
        : Source { text }, FxmlParser(xml.data(), static_cast<int>(xml.size())) { }

    bool text(const char* chars) override {
        log += "T[" + std::string(chars) + "]";
        return !stopAtText;
    }
    bool comment(const char* chars) override {
        log += "C[" + std::string(chars) + "]";
        return true;
    }
    bool processingInstruction(const char* chars) override {
        log += "P[" + std::string(chars) + "]";
        return true;
    }
    bool startElement(const char* name, bool empty, int count, const char* const* names,
                      const char* const* values) override {
        log += "<" + std::string(name);
        for (int i = 0; i < count; ++i) log += " " + std::string(names[i]) + "=" + values[i];
        if (empty) {
            log += "/>";
            return true;
        }
        log += ">";
        if (!scan(name)) return false;
        log += "</" + std::string(name) + ">";
        return true;
    }

    std::string log;
    bool stopAtText { false };
};

// The events of a scan, or "ERROR: " and the message.
std::string eventsOf(const std::string& xml) {
    Recorder recorder(xml);
    if (!recorder.scan(nullptr)) return "ERROR: " + std::string(recorder.getMessage() ? recorder.getMessage() : "");
    return recorder.log;
}

// The text a reference in character data stores.
std::string referenced(const std::string& reference) {
    Recorder recorder(reference);
    if (!recorder.scan(nullptr)) return "ERROR: " + std::string(recorder.getMessage());
    return recorder.log.substr(2, recorder.log.size() - 3);
}

std::string repeated(const std::string& piece, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += piece;
    return result;
}

std::string attributes(int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += " a" + std::to_string(i) + "='v'";
    return result;
}

std::string utf8(char32_t code) {
    std::string bytes;
    appendUtf8(bytes, code);
    return bytes;
}

// Every name of the entity table; the peer check learns their characters from
// python's table of HTML entities.
const char* const entityNames[] = {
    "excl",   "quot",   "num",    "dollar", "percnt", "amp",    "apos",   "lpar",   "rpar",   "ast",    "plus",
    "comma",  "hyphen", "period", "sol",    "colon",  "semi",   "lt",     "equals", "gt",     "quest",  "commat",
    "lsqb",   "bsol",   "rsqb",   "circ",   "horbar", "grave",  "lcub",   "verbar", "rcub",   "tilde",  "nbsp",
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",
    "not",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "half",   "frac34", "iquest", "Agrave", "Aacute",
    "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute",
    "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash",
    "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde",
    "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",
    "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Where the table names an ASCII character and HTML a typographic one.
const std::pair<const char*, char32_t> asciiEntities[] = {
    { "hyphen", '-' },
    { "circ", '^' },
    { "horbar", '_' },
    { "tilde", '~' },
};

// A parser whose character data reader hands the default one no room at all.
class FullBufferParser : public Recorder {
public:
    using Recorder::Recorder;
    char* readText(char* position, char*) override { return FxmlParser::readText(position, position); }
};

}  // namespace

TEST(FxmlParser, EveryMessageFromASmallBadInput) {
    const std::string longName = repeated("n", FxmlParser::workBufferSize);
    const struct {
        std::string xml;
        const char* message;
    } cases[] = {
        { "<!DOCTYPE a>", FxmlParser::nonSupportedTagMessage },
        { "<!-"
          "- " +
              repeated("c", FxmlParser::workBufferSize) + " -->",
          FxmlParser::tooLongCommentMessage },
        { "<a><!-- never closed </a>", FxmlParser::nonClosedCommentMessage },
        { "<a></b>", FxmlParser::nonExpectedEndTagMessage },
        { "</a>", FxmlParser::nonExpectedEndTagMessage },
        { "<a></a x>", FxmlParser::endTagSyntaxMessage },
        { "<?" + repeated("p", FxmlParser::workBufferSize) + "?>", FxmlParser::tooLongInstructionMessage },
        { "<?xml version='1.0'", FxmlParser::nonClosedInstructionMessage },
        { "<a" + attributes(FxmlParser::maxAttributes + 1) + "/>", FxmlParser::tooManyAttributesMessage },
        { "<a b/>", FxmlParser::attributeFieldMessage },
        { "<-a/>", FxmlParser::illegalNameMessage },
        { "<" + longName + "/>", FxmlParser::nameTooLongMessage },
        { "fish &amp chips", FxmlParser::badTokenMessage },
        { "<a b=c/>", FxmlParser::attributeValueInvalidMessage },
        { "<a b='" + repeated("v", FxmlParser::workBufferSize) + "'/>", FxmlParser::attributeValueTooLongMessage },
        { repeated("<a>", FxmlParser::maxDepth + 1), FxmlParser::tooDeepMessage },
        { "<a><b>", FxmlParser::nonClosedElementMessage },
        { "<a>text", FxmlParser::nonClosedElementMessage },
    };
    for (const auto& bad : cases) {
        EXPECT_EQ(eventsOf(bad.xml), "ERROR: " + std::string(bad.message)) << bad.xml.substr(0, 60);
    }
    FullBufferParser parser("text");
    EXPECT_FALSE(parser.scan(nullptr));
    EXPECT_STREQ(parser.getMessage(), FxmlParser::charDataTooLongMessage);
}

TEST(FxmlParser, ElementsAttributesAndText) {
    const struct {
        const char* xml;
        const char* events;
    } cases[] = {
        { "<a/>", "<a/>" },
        { "<a x='1' y=\"2\"></a>", "<a x=1 y=2></a>" },
        { "<a x = \"it's\" y='say \"hi\"' />", "<a x=it's y=say \"hi\"/>" },
        { "<a>  word <b/></a>", "<a>T[  word ]<b/></a>" },
        { "<a>\n  <b>x</b>\n  <c/>\n</a>\n", "<a><b>T[x]</b><c/></a>" },
        { "<?xml version=\"1.0\"?><!-- note --><a/>", "P[xml version=\"1.0\"]C[ note ]<a/>" },
        { "<ns:a_b-c.d x:y='1'/>", "<ns:a_b-c.d x:y=1/>" },
        { "<a>1 &lt; 2 &amp;&amp; 3 &gt; 2</a>", "<a>T[1 < 2 && 3 > 2]</a>" },
        { "<a v='&quot;&apos;&#65;'/>", "<a v=\"'A/>" },
        { "top", "T[top]" },
        { "", "" },
    };
    for (const auto& good : cases) EXPECT_EQ(eventsOf(good.xml), good.events) << good.xml;
}

TEST(FxmlParser, EndsOfTheScan) {
    // Input ending inside an element, a bad reference at the top level, the
    // three characters "]]>" in text and a handler that refuses all stop it.
    EXPECT_EQ(eventsOf("<a><b>"), "ERROR: " + std::string(FxmlParser::nonClosedElementMessage));
    EXPECT_EQ(eventsOf("a &#; b"), "ERROR: " + std::string(FxmlParser::badTokenMessage));
    EXPECT_EQ(eventsOf("<a>x]]>y</a>"), "ERROR: " + std::string(FxmlParser::badTokenMessage));
    Recorder stopping("<a>one<b/></a>");
    stopping.stopAtText = true;
    EXPECT_FALSE(stopping.scan(nullptr));
    EXPECT_EQ(stopping.getMessage(), nullptr);
    EXPECT_EQ(stopping.log, "<a>T[one]");
}

// A byte-order mark opens many UTF-8 files; only there is it no text.
TEST(FxmlParser, ALeadingByteOrderMarkIsSkipped) {
    const struct {
        std::string xml;
        std::string events;
    } cases[] = {
        { "\xEF\xBB\xBF<a>x</a>", "<a>T[x]</a>" },
        { "\xEF\xBB\xBF<?xml version='1.0'?><a/>", "P[xml version='1.0']<a/>" },
        { "\xEF\xBB\xBFtop", "T[top]" },
        { "\xEF\xBB\xBF", "" },
        { "<a>\xEF\xBB\xBFx</a>", "<a>T[\xEF\xBB\xBFx]</a>" },
        { "\xEF\xBB", "T[\xEF\xBB]" },
    };
    for (const auto& c : cases) EXPECT_EQ(eventsOf(c.xml), c.events) << c.xml;

    Recorder bad("\xEF\xBB\xBF<a b/>");
    ASSERT_FALSE(bad.scan(nullptr));
    CmText excerpt;
    bad.describeErrorPosition(&excerpt);
    EXPECT_STREQ(excerpt.getChars(), "<a b <<< HERE <<< />\n") << "the excerpt starts after the mark";
}

TEST(FxmlParser, LongTextArrivesInPieces) {
    const std::string run = repeated("t", 3 * FxmlParser::workBufferSize);
    Recorder recorder("<a>" + run + "</a>");
    ASSERT_TRUE(recorder.scan(nullptr));
    std::string joined;
    int pieces = 0;
    for (std::size_t at = recorder.log.find("T["); at != std::string::npos; at = recorder.log.find("T[", at + 1)) {
        joined += recorder.log.substr(at + 2, recorder.log.find(']', at) - at - 2);
        ++pieces;
    }
    EXPECT_EQ(joined, run);
    EXPECT_GE(pieces, 4);
}

TEST(FxmlParser, DeepNestingUpToTheLimit) {
    const int depth = FxmlParser::maxDepth - 1;
    EXPECT_NE(eventsOf(repeated("<a>", depth) + repeated("</a>", depth)).find("<a><a>"), std::string::npos);
}

TEST(FxmlParser, CharacterReferences) {
    const struct {
        const char* reference;
        std::string stored;
    } cases[] = {
        { "&#65;", "A" },
        { "&#x41;", "A" },
        { "&#x61;", "a" },
        { "&#xE9;", "\xC3\xA9" },
        { "&#xe9;", "\xC3\xA9" },
        { "&#233;", "\xC3\xA9" },
        { "&#x20AC;", "\xE2\x82\xAC" },
        { "&#x1F3B5;", "\xF0\x9F\x8E\xB5" },
        { "&#1;", "\x01" },
        { "&eacute;", "\xC3\xA9" },
        { "&half;", "\xC2\xBD" },
        { "&nosuch;", "?" },
        { "&Acirc;", "?" },
        { "&shy;", "?" },
        { "&AMP;", "?" },
        { "&lt;&#x3C;&#60;", "<<<" },
    };
    for (const auto& reference : cases)
        EXPECT_EQ(referenced(reference.reference), reference.stored) << reference.reference;

    const std::string refused = "ERROR: " + std::string(FxmlParser::badTokenMessage);
    for (const char* bad : { "&#0;", "&#x0;", "&#;", "&#x;", "&#xD800;", "&#x110000;", "&#99999999999999999999;",
                             "&amp", "&#65", "&#X41;", "& x" }) {
        EXPECT_EQ(referenced(bad), refused) << bad;
    }
    // Only the first 63 characters of a name take part in the lookup.
    EXPECT_EQ(referenced("&" + repeated("x", 100) + ";"), "?");
}

TEST(FxmlParser, ErrorPositionExcerpt) {
    const std::string xml = "<root>\n<one/>\n<second-element/>\n<third-element/>\n<bad x>\n</root>";
    Recorder recorder(xml);
    ASSERT_FALSE(recorder.scan(nullptr));
    CmText excerpt("Error: ");
    recorder.describeErrorPosition(&excerpt);
    EXPECT_STREQ(excerpt.getChars(), "Error: <second-element/>\n<third-element/>\n<bad x <<< HERE <<< >\n</root>\n");

    // Never more than 300 characters back and 200 forward.
    const std::string wide = repeated("w", 1000) + "<a b/>" + repeated("z", 1000);
    Recorder wideRecorder(wide);
    ASSERT_FALSE(wideRecorder.scan(nullptr));
    CmText wideExcerpt;
    wideRecorder.describeErrorPosition(&wideExcerpt);
    const std::string text = wideExcerpt.getChars();
    const std::size_t marker = text.find(FxmlParser::errorMarker);
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(marker, 300u);
    EXPECT_EQ(text.size() - marker - std::string(FxmlParser::errorMarker).size(), 201u);
}

TEST(FxmlParserPeer, EntityTableAgreesWithPython) {
    std::string names;
    for (const char* name : entityNames) names += std::string(name) + " ";
    const std::string output = runCommand("python3 -c 'import html.entities,sys\n"
                                          "for n in sys.argv[1:]: print(ord(html.entities.html5[n+\";\"]))' " +
                                          names);
    std::istringstream codes(output);
    std::vector<char32_t> python;
    for (unsigned code = 0; codes >> code;) python.push_back(code);
    ASSERT_EQ(python.size(), std::size(entityNames));
    for (std::size_t i = 0; i < python.size(); ++i) {
        char32_t expected = python[i];
        for (const auto& [name, ascii] : asciiEntities) {
            if (std::string(name) == entityNames[i]) expected = ascii;
        }
        EXPECT_EQ(referenced("&" + std::string(entityNames[i]) + ";"), utf8(expected)) << entityNames[i];
    }
}

TEST(FxmlParser, StartUpRegistersTheXmlFileType) {
    FInitializer::runInitializers();
    const FFileType* type = FFileType::findByName("text/xml");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, FFileType::findByName("XML"));
    EXPECT_EQ(type->getTypeCode(), FFileType::codeFrom("TEXT"));
    EXPECT_STREQ(type->getExtensionText().getChars(), "xml");
    EXPECT_STREQ(type->getAlternateExtensionText().getChars(), "xml");
    EXPECT_STREQ(type->getDescriptionText().getChars(), "XML File");
}
