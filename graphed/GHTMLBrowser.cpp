#include "graphed/GHTMLBrowser.h"

#include "collect/FClass.h"
#include "platform/process/ProcessLauncher.h"

#include <cctype>
#include <memory>
#include <string_view>

TARVEX_DEFINE_CLASS(GHTMLBrowser, CmObject, 0)

namespace {

std::unique_ptr<GHTMLBrowser> theHTMLBrowser;

constexpr std::string_view openableSchemes[] { "http://", "https://", "mailto:" };

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Percent-encodes every byte but the unreserved characters and those in kept.
std::string percentEncoded(std::string_view text, std::string_view kept) {
    static constexpr char hexDigits[] { "0123456789ABCDEF" };
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("-._~").find(c) != std::string_view::npos ||
            kept.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace

GHTMLBrowser::GHTMLBrowser(std::int32_t kind) : kind(kind) {
    if (kind == desktopBrowserKind) browserProgram = ProcessLauncher::findOnPath(browserOpener);
}

GHTMLBrowser* GHTMLBrowser::getGlobal() {
    return theHTMLBrowser.get();
}

void GHTMLBrowser::setGlobal(GHTMLBrowser* browser) {
    theHTMLBrowser.reset(browser);
}

// An address is one argument: no blanks or control characters, one of the schemes.
bool GHTMLBrowser::isOpenableAddress(const char* address) {
    if (!address) return false;
    const std::string_view text(address);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F) return false;
    }
    for (const std::string_view scheme : openableSchemes) {
        if (startsWithIgnoringCase(text, scheme) && text.size() > scheme.size()) return true;
    }
    return false;
}

bool GHTMLBrowser::openURL(const char* address) {
    if (browserProgram.empty() || !isOpenableAddress(address)) return false;
    return ProcessLauncher::start({ browserProgram, address });
}

// The address keeps the characters of a mailbox; the fields' texts keep only
// unreserved characters, so "&", "=" and "+" stay inside their field.
std::string GHTMLBrowser::mailtoOf(const char* address, const char* subject, const char* body) {
    std::string mailto { "mailto:" };
    if (address) mailto += percentEncoded(address, "@!$'*+;=");
    if (subject || body) mailto += "?";
    if (subject) mailto += "subject=" + percentEncoded(subject, "");
    if (body) {
        if (subject) mailto += "&";
        mailto += "body=" + percentEncoded(body, "");
    }
    return mailto;
}

bool GHTMLBrowser::sendMail(const char* address, const char* subject, const char* body) {
    return ProcessLauncher::start({ mailOpener, mailtoOf(address, subject, body) });
}
