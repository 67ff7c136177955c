#pragma once

// Opens web addresses in the user's browser and starts mails in the user's
// mail program, through the desktop's xdg-open and xdg-email. Only http,
// https and mailto addresses are handed over, each as one argument of a
// program started without a shell; a mail's subject and body are
// percent-encoded, so no text of theirs adds a field to the mail.

#include "collect/CmObject.h"

#include <cstdint>
#include <string>

class GHTMLBrowser : public CmObject {
    TARVEX_CLASS(GHTMLBrowser)

    // The kind whose browser is the desktop's web browser.
    static constexpr std::int32_t desktopBrowserKind { 1 };
    static constexpr const char* browserOpener { "xdg-open" };
    static constexpr const char* mailOpener { "xdg-email" };

    GHTMLBrowser() = default;
    // For the desktop kind, finds the opener; empty without one.
    explicit GHTMLBrowser(std::int32_t kind);

    // The program's browser; null before the program makes it.
    static GHTMLBrowser* getGlobal();
    // Taken over; replaces and deletes the former one.
    static void setGlobal(GHTMLBrowser* browser);

    // False for another kind of address, without a browser, or when it does not start.
    bool openURL(const char* address);
    // A new mail to the address (null: none) with the subject and body (null:
    // none); false when the mail program does not start.
    bool sendMail(const char* address, const char* subject, const char* body);

    // The mailto address sendMail hands over.
    static std::string mailtoOf(const char* address, const char* subject, const char* body);
    // Whether the address is one this browser opens.
    static bool isOpenableAddress(const char* address);
    std::int32_t getKind() const { return kind; }
    const std::string& getBrowserProgram() const { return browserProgram; }

private:
    std::int32_t kind { 0 };
    std::string browserProgram;
};
