#pragma once

// The program's online help: the topic map "help map.txt" of the application
// folder's "Help" folder names, for each topic, a help book and a page in it.
// A help book is a folder of HTML pages beside the map; a topic is shown by
// handing the page's file URL to the desktop's opener (xdg-open).

#include "collect/FShared.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UOnlineHelp : public FShared {
    TARVEX_CLASS(UOnlineHelp)

    static constexpr const char* folderName { "Help" };
    static constexpr const char* mapFileName { "help map.txt" };
    // Topics every book has without a map entry, and the pages they open.
    static constexpr const char* tocTopic { "toc" };
    static constexpr const char* indexTopic { "index" };
    static constexpr const char* tocPage { "toc.html" };
    static constexpr const char* indexPage { "index.html" };
    static constexpr const char* openerProgram { "xdg-open" };
    // The user's language needs no localised book.
    static constexpr const char* baseLanguage { "us" };
    // Shift, Alt and Ctrl held: the topic's name is shown instead of its page.
    static constexpr int showNameModifiers { 7 };

    UOnlineHelp() = default;

    // Makes the help object when there is none (help counts as available from
    // then on), then reads the map of the application folder's "Help" folder.
    // False when the map cannot be opened or its reading stopped at a bad value.
    static bool load();
    // As load, from the map in the given folder.
    static bool loadFrom(const std::string& helpFolder);
    static bool isAvailable();
    static UOnlineHelp* get();
    // Releases the help object: help is no longer available.
    static void unload();
    // Shows the topic's page; false when there is nothing to show.
    static bool showTopic(const char* name);
    // Brings the application folder's help folder up to the map and pages of
    // source, leaving what the user changed (UHelpInstaller); true when a map
    // is there afterwards.
    static bool installDefaultHelp(const std::string& applicationFolder, const std::string& source);

    // Reads a map's text into this object; false when a value held a second ":".
    bool readMap(std::string_view text);
    const std::vector<std::string>& getHelpFiles() const { return helpFiles; }
    // The stored target of a topic, with its "[n]" book prefix; null without an entry.
    const std::string* findTarget(const std::string& name) const;
    // The file URL a topic shows, empty when it shows nothing. A topic "a/b" without an
    // entry shows the section "b" of the page of "a" when that page has one (an element
    // with id="b").
    std::string pageUrlOf(const std::string& name) const;
    // The page file of a topic with an entry, empty without one.
    std::string pagePathOf(const std::string& name) const;

private:
    std::string sectionUrlOf(const std::string& name) const;
    bool readFile(const std::string& helpFolder);
    void localiseHelpFiles(const std::string& language);
    void addEntry(const std::string& key, const std::string& value);

    std::string helpFolder;
    std::map<std::string, std::string> topics;
    std::vector<std::string> helpFiles;
};
