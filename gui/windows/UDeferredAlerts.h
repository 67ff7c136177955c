#pragma once

// Notices that must wait before they are shown. While a project opens, what its parts
// have to tell the user (a plug-in not found, a device missing) is kept and said in one
// alert once the project stands; a notice given while the thread holds a lock of a
// project's tree waits as well, since the alert's modal loop would wait for that lock
// (see UModalLockCheck), and is shown at the next idle moment that holds none.

#include <string>
#include <vector>

struct UTranslationRecord;

class UDeferredAlerts {
public:
    // One alert names at most this many notices, then how many more there were.
    static constexpr std::size_t shownMost { 12 };
    static UTranslationRecord moreText;

    // Opens a collecting scope; scopes nest and the outermost shows what was kept.
    UDeferredAlerts();
    UDeferredAlerts(const UDeferredAlerts&) = delete;
    UDeferredAlerts& operator=(const UDeferredAlerts&) = delete;
    ~UDeferredAlerts();

    // Keeps a notice that has to wait; false when it may be shown now. A notice equal
    // to one already waiting is kept once.
    static bool keep(const char* text);
    // Shows, in one alert, what waits, unless a scope or a lock still holds it back.
    static void showWaiting();
    static bool hasWaiting();
    // The one text the waiting notices make.
    static std::string combined(const std::vector<std::string>& notices);
};
