#pragma once

// The take files this run's recording made: the ones open as a channel's next
// take, and the finished ones no saved project has taken in yet, which a
// project closed without saving deletes. Also clears the empty take files a
// run that was killed left behind. Safe to call from any thread.

#include <string>
#include <vector>

class FFileSystem;

class PRecordedTakes {
public:
    // A channel opened the file for its next take, or closed it again.
    static void placeholderOpened(const std::string& path);
    static void placeholderClosed(const std::string& path);
    static bool isPlaceholder(const std::string& path);

    // A take was recorded into the file: it is unsaved until a project claims it.
    static void recorded(const std::string& path);
    static std::vector<std::string> unsaved();
    // A saved project refers to the file, or the file is gone.
    static void forget(const std::string& path);

    // Deletes every empty file with a take's extension in the folder that is
    // not this run's (open as a placeholder or recorded): one of no bytes, or
    // one the installed test finds without a sample (a next take's header that
    // a killed run left). Files with a sample in them stay. The number deleted.
    static int removeEmptyLeftovers(FFileSystem* files, const std::string& folder);
    // The layer that writes the takes' headers tells whether a file holds a sample.
    using NoSamplesTest = bool (*)(const char* path);
    static void setNoSamplesTest(NoSamplesTest test);
};
