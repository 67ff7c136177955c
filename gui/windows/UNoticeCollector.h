#pragma once

// Keeps the notices (alerts with the OK button only) that are shown on the GUI thread
// outside any modal loop while it lives, instead of showing them, so that work done in
// a row for someone outside the program (the files other starts hand over) can say
// them together once it is done. A notice shown inside a modal loop (of a dialog the
// work opened) shows as always, and so does every question. One collects at a time:
// a newer one collects until it goes.

#include <cstddef>
#include <string>
#include <vector>

class UNoticeCollector {
public:
    // Notices kept at most; a collector that is told more keeps the first of them.
    static constexpr std::size_t maxNotices { 16 };

    UNoticeCollector();
    UNoticeCollector(const UNoticeCollector&) = delete;
    UNoticeCollector& operator=(const UNoticeCollector&) = delete;
    ~UNoticeCollector();

    // The notice's text goes to the collector at work; false when none takes it and
    // the alert has to show.
    static bool take(const char* text);

    const std::vector<std::string>& getNotices() const { return notices; }
    bool isEmpty() const { return notices.empty(); }

private:
    UNoticeCollector* previous { nullptr };
    std::vector<std::string> notices;
};
