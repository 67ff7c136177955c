// Web and mail links: what reaches the desktop's xdg-open and xdg-email.

#include "graphed/GHTMLBrowser.h"

#include "testsupport/EnvironmentScope.h"
#include "testsupport/FakeDesktopTools.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GHTMLBrowserTest, MailsHaveTheThreeFormsAndAddressesOpenOnlyForWebAndMail) {
    testsupport::FakeDesktopTools tools;
    const struct {
        const char* subject;
        const char* body;
        const char* mailto;
    } mails[] {
        { "Tarvex 1.0", "Hello", "mailto:support@example.org?subject=Tarvex%201.0&body=Hello" },
        { nullptr, "Hello", "mailto:support@example.org?body=Hello" },
        { nullptr, nullptr, "mailto:support@example.org" },
    };
    for (const auto& mail : mails) {
        SCOPED_TRACE(mail.mailto);
        tools.forget("xdg-email");
        GHTMLBrowser browser(GHTMLBrowser::desktopBrowserKind);
        EXPECT_TRUE(browser.sendMail("support@example.org", mail.subject, mail.body));
        EXPECT_EQ(tools.argumentsOf("xdg-email"), std::vector<std::string> { mail.mailto });
    }

    const struct {
        const char* address;
        bool opened;
    } addresses[] {
        { "https://example.org/a?b=c&d", true },
        { "HTTP://example.org", true },
        { "mailto:a@example.org", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "--help", false },
        { "https://a b", false },
        { "https://", false },
        { "", false },
    };
    GHTMLBrowser browser(GHTMLBrowser::desktopBrowserKind);
    for (const auto& example : addresses) {
        SCOPED_TRACE(example.address);
        tools.forget("xdg-open");
        EXPECT_EQ(browser.openURL(example.address), example.opened);
        if (example.opened)
            EXPECT_EQ(tools.argumentsOf("xdg-open"), std::vector<std::string> { example.address });
        else
            EXPECT_FALSE(tools.ran("xdg-open"));
    }
}

TEST(GHTMLBrowserTest, WithoutAnOpenerOnThePathNothingOpens) {
    testsupport::TemporaryFolder empty;
    testsupport::EnvironmentScope path("PATH", empty.getPath().c_str());
    GHTMLBrowser browser(GHTMLBrowser::desktopBrowserKind);
    EXPECT_TRUE(browser.getBrowserProgram().empty());
    EXPECT_FALSE(browser.openURL("https://example.org"));
    EXPECT_FALSE(browser.sendMail("a@example.org", nullptr, nullptr));
}

// Python's own reading of the query: the texts come back whole and add no field.
TEST(GHTMLBrowserPeerTest, SubjectsAndBodiesComeBackWholeFromPythonsQueryParser) {
    testsupport::TemporaryFolder folder;
    const struct {
        const char* subject;
        const char* body;
        const char* fields;
    } cases[] {
        { "a&b=c d", "x+y", R"({"subject": ["a&b=c d"], "body": ["x+y"]})" },
        { "hi&bcc=eve@example.org", "cc=x%41\nline",
          R"({"subject": ["hi&bcc=eve@example.org"], "body": ["cc=x%41\nline"]})" },
        { "Grüße #1?", nullptr, R"({"subject": ["Grüße #1?"]})" },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.subject);
        testsupport::writeFile(folder.file("mailto"),
                               GHTMLBrowser::mailtoOf("a@example.org", example.subject, example.body));
        const std::string fields =
            testsupport::runCommand("timeout 20 python3 -c 'import json, sys, urllib.parse as p; "
                                    "q = p.urlsplit(open(sys.argv[1], encoding=\"utf-8\").read()).query; "
                                    "print(json.dumps(p.parse_qs(q, keep_blank_values=True), ensure_ascii=False))' '" +
                                    folder.file("mailto") + "'");
        EXPECT_EQ(fields, std::string(example.fields) + "\n");
    }
}
