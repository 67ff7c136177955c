// URLs: parsing and composing, percent coding, equality and the stored form;
// python's urllib.parse checks the parser and the coding.

#include "collect/FUrl.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "testsupport/ReportLines.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

struct Parts {
    std::string scheme, host;
    int port;
    std::string path, user, password;
};

Parts partsOf(const FUrl& url) {
    return Parts { url.getScheme().getChars(), url.getHost().getChars(), url.getPort(),
                   url.getPath().getChars(),   url.getUser().getChars(), url.getPassword().getChars() };
}

void expectParts(const FUrl& url, const Parts& expected, const std::string& context) {
    const Parts got = partsOf(url);
    EXPECT_EQ(got.scheme, expected.scheme) << context;
    EXPECT_EQ(got.host, expected.host) << context;
    EXPECT_EQ(got.port, expected.port) << context;
    EXPECT_EQ(got.path, expected.path) << context;
    EXPECT_EQ(got.user, expected.user) << context;
    EXPECT_EQ(got.password, expected.password) << context;
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Runs a python script on a file of input lines (its first argument) and
// answers the lines it printed.
std::vector<std::string> runPython(const std::string& script, const std::vector<std::string>& input) {
    TemporaryFolder folder;
    {
        std::ofstream lines(folder.file("input.txt"));
        for (const std::string& line : input) lines << line << '\n';
        std::ofstream(folder.file("script.py")) << script;
    }
    return testsupport::linesOf(runCommand("python3 " + folder.file("script.py") + " " + folder.file("input.txt")));
}

}  // namespace

TEST(FUrl, ParsesAndComposes) {
    struct Case {
        const char* text;
        Parts parts;
        const char* composed;
    };
    const Case cases[] = {
        { "abc://u:pw@h:8080/a/b", { "abc", "h", 8080, "a/b", "u", "pw" }, "abc://h:8080/a/b" },
        { "file:///C:/x%20y.wav", { "file", "", 0, "C:/x%20y.wav", "", "" }, "file:///C:/x%20y.wav" },
        { "host:21/x/y", { "", "host", 21, "x/y", "", "" }, "://host:21/x/y" },
        { " \thttp://h/p \n", { "http", "h", 0, "p", "", "" }, "http://h/p" },
        { "http://h", { "http", "h", 0, "", "", "" }, "http://h/" },
        { "http://u@h/p", { "http", "h", 0, "p", "", "" }, "http://h/p" },
        { "http://h:abc/", { "http", "h", 0, "", "", "" }, "http://h/" },
        { "http://h:65535/", { "http", "h", 65535, "", "", "" }, "http://h:65535/" },
        { "http://h:65536/", { "http", "h", 0, "", "", "" }, "http://h/" },
        { "http://h/a:b@c", { "http", "h", 0, "a:b@c", "", "" }, "http://h/a:b@c" },
        { "", { "", "", 0, "", "", "" }, "://" },
    };
    for (const Case& c : cases) {
        FUrl url(c.text);
        expectParts(url, c.parts, c.text);
        EXPECT_STREQ(url.composeText().getChars(), c.composed) << c.text;
        EXPECT_STREQ(url.getNameText().getChars(), c.composed) << "the name never shows the password";
    }
}

TEST(FUrl, PartsATextDoesNotGiveKeepTheirValues) {
    FUrl url("http://u:p@h:80/x");
    url.setName("other");
    expectParts(url, { "http", "other", 80, "x", "u", "p" }, "re-parsed");
}

TEST(FUrl, FromPartsTrimsHostAndPath) {
    const FUrl url("ftp", "  host \t", " pub/a.txt\n");
    expectParts(url, { "ftp", "host", 0, "pub/a.txt", "", "" }, "from parts");
    EXPECT_STREQ(url.getNameText().getChars(), "ftp://host/pub/a.txt");
}

TEST(FUrl, PercentCoding) {
    FUrl url(FUrl::fileScheme, "", "");
    url.setEncodedPath("C:/a b/c.wav");
    EXPECT_STREQ(url.getPath().getChars(), "C%3a/a%20b/c.wav");
    EXPECT_STREQ(url.getNameText().getChars(), "file:///C%3a/a%20b/c.wav");
    EXPECT_STREQ(FUrl::encodePath("a&b+c-d.e/f=g?h_i~j").getChars(), "a&b+c-d.e/f=g?h_i~j");
    EXPECT_STREQ(FUrl::encodePath("\xc3\xa9%#").getChars(), "%c3%a9%25%23");

    struct Decode {
        const char* text;
        bool ok;
        const char* decoded;
    };
    const Decode decodes[] = {
        { "%4a%4A", true, "JJ" },   { "x%20y.wav", true, "x y.wav" },
        { "plain", true, "plain" }, { "%c3%A9", true, "\xc3\xa9" },
        { "%zz", false, "" },       { "%4", false, "" },
        { "ab%", false, "" },       { "%00x", false, "" },
        { "%g1", false, "" },
    };
    for (const Decode& d : decodes) {
        CmText decoded;
        EXPECT_EQ(FUrl::decodePath(d.text, decoded), d.ok) << d.text;
        if (d.ok) {
            EXPECT_STREQ(decoded.getChars(), d.decoded) << d.text;
        }
    }
}

TEST(FUrl, EqualOnlyWithTheSameSixParts) {
    const FUrl url("abc://u:pw@h:8080/a/b");
    const FSharedHolder<CmObject> copy(url.clone());
    EXPECT_TRUE(url.isEqual(copy.get()));
    for (const char* other : { "abc://u:pw@h:8081/a/b", "abc://u:px@h:8080/a/b", "abc://v:pw@h:8080/a/b",
                               "abc://u:pw@H:8080/a/b", "abd://u:pw@h:8080/a/b", "abc://u:pw@h:8080/a/c" })
        EXPECT_FALSE(url.isEqual(FSharedHolder<FUrl>(new FUrl(other)).get())) << other;
    const FPath samePath(url.getNameText().getChars());
    EXPECT_FALSE(url.isEqual(&samePath));
    EXPECT_FALSE(url.isEqual(nullptr));
    CmText base("unchanged");
    EXPECT_FALSE(url.getBaseName(base));
    EXPECT_STREQ(base.getChars(), "unchanged");
}

// Stored with class version 1; the password is never written. A record of
// version 0 ends after the path.
TEST(FUrl, StoredFormLeavesThePasswordOut) {
    const FUrl url("abc://u:secret@h:40000/a/b");
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        writer.writeObject(&url, false);
    }
    const std::string bytes(stream.getData(), static_cast<std::size_t>(stream.getLength()));
    EXPECT_EQ(bytes.find("secret"), std::string::npos);

    stream.rewind();
    FStreamArchive reader(&stream, false);
    const FSharedHolder<CmObject> read(reader.readObject("FUrl", false));
    ASSERT_TRUE(read);
    expectParts(*static_cast<FUrl*>(read.get()), { "abc", "h", 40000, "a/b", "u", "" }, "read back");
    EXPECT_EQ(reader.getError(), 0);

    // Version 0: the same record without the user and the password (two
    // empty texts of four bytes each), the class entry's version set to 0.
    FUrl plain("abc://h/a/b");
    FMemoryStream newer;
    newer.swap = 1;
    {
        FStreamArchive writer(&newer, true);
        writer.writeObject(&plain, false);
    }
    std::string old(newer.getData(), static_cast<std::size_t>(newer.getLength()));
    const std::size_t classEntry = old.find(std::string("FUrl") + '\0');
    ASSERT_NE(classEntry, std::string::npos);
    old[classEntry + 5] = 0;
    old[classEntry + 6] = 0;
    const std::size_t lengthAt = classEntry + 7;
    old.resize(old.size() - 8);
    const auto length = static_cast<std::uint32_t>(old.size() - lengthAt - 4);
    for (int i = 0; i < 4; ++i) old[lengthAt + i] = static_cast<char>(length >> (24 - 8 * i));
    FMemoryStream oldStream;
    oldStream.swap = 1;
    oldStream.writeBytes(old.data(), static_cast<int>(old.size()));
    oldStream.rewind();
    FStreamArchive oldReader(&oldStream, false);
    const FSharedHolder<CmObject> oldRead(oldReader.readObject("FUrl", false));
    ASSERT_TRUE(oldRead);
    expectParts(*static_cast<FUrl*>(oldRead.get()), { "abc", "h", 0, "a/b", "", "" }, "version 0");
    EXPECT_EQ(oldReader.getError(), 0);
    EXPECT_EQ(oldStream.remaining(), 0);
}

// urllib.parse splits the same URLs: scheme, host, port, path (without its
// leading "/"), user and password. The cases keep to what both read alike:
// lower-case hosts, no query or fragment, user information with a colon.
TEST(FUrlPeer, ParserAgreesWithUrllib) {
    const std::vector<std::string> urls = {
        "http://example.com/index.html",
        "https://user:secret@example.com:8443/a/b/c.txt",
        "ftp://ftp.example.org/pub/file%20name.tar.gz",
        "file:///C:/x%20y.wav",
        "file:///home/user/take%201.wav",
        "file://localhost/etc/hosts",
        "abc://u:pw@h:8080/a/b",
        "http://h:80",
        "smb://server/share/folder/",
        "http://127.0.0.1:8000/x",
        "http://h/a:b/c",
        "http://u:p:q@h/",
        "http://h/a@b",
        "svn+ssh://me:x@repo.example.net:2222/trunk/src",
    };
    const std::vector<std::string> lines =
        runPython("import sys, urllib.parse\n"
                  "for line in open(sys.argv[1]):\n"
                  "    s = urllib.parse.urlsplit(line.rstrip('\\n'))\n"
                  "    path = s.path[1:] if s.path.startswith('/') else s.path\n"
                  "    print('\\t'.join([s.scheme, s.hostname or '', str(s.port or 0), path,\n"
                  "                     s.username or '', s.password or '']))\n",
                  urls);
    ASSERT_EQ(lines.size(), urls.size()) << "python3 did not answer";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const Parts got = partsOf(FUrl(urls[i].c_str()));
        const std::string mine = got.scheme + '\t' + got.host + '\t' + std::to_string(got.port) + '\t' + got.path +
                                 '\t' + got.user + '\t' + got.password;
        EXPECT_EQ(mine, lines[i]) << urls[i];
    }
}

// quote_from_bytes with the same safe characters encodes (its escapes in
// upper case), unquote_to_bytes decodes.
TEST(FUrlPeer, PercentCodingAgreesWithUrllib) {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::vector<std::string> texts = { "C:/a b/c.wav",
                                             "\xc3\x9cn\xc3\xaf"
                                             "c\xc3\xb6"
                                             "d\xc3\xa9"
                                             "/Take 1.wav",
                                             "100%/x",
                                             "a&b+c=d?e_f~g.h-i",
                                             "tab\there",
                                             everyByte };
    std::vector<std::string> hexTexts;
    for (const std::string& text : texts) hexTexts.push_back(hexOf(text));
    const std::vector<std::string> lines =
        runPython("import sys, urllib.parse\n"
                  "for line in open(sys.argv[1]):\n"
                  "    raw = bytes.fromhex(line.strip())\n"
                  "    quoted = urllib.parse.quote_from_bytes(raw, safe='&+/=?')\n"
                  "    print(quoted + '\\t' + urllib.parse.unquote_to_bytes(quoted).hex())\n",
                  hexTexts);
    ASSERT_EQ(lines.size(), texts.size()) << "python3 did not answer";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string encoded = FUrl::encodePath(texts[i].c_str()).getChars();
        std::string theirs = lines[i].substr(0, lines[i].find('\t'));
        for (std::size_t at = theirs.find('%'); at != std::string::npos; at = theirs.find('%', at + 1))
            for (std::size_t k = at + 1; k < at + 3; ++k) theirs[k] = static_cast<char>(std::tolower(theirs[k]));
        EXPECT_EQ(encoded, theirs) << hexOf(texts[i]);
        CmText decoded;
        ASSERT_TRUE(FUrl::decodePath(encoded.c_str(), decoded));
        EXPECT_EQ(hexOf(decoded.getChars()), lines[i].substr(lines[i].find('\t') + 1));
    }
}
