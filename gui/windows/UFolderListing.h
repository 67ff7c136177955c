#pragma once

// What the file dialog lists of one folder, without drawing it: ".." first,
// then the folders, then the files, each with its size, its kind and the
// time it was last changed; sorted by one of those columns either way, the
// folders staying above the files. Beside it, how the dialog reads a typed
// path and the chain of folders that hold the one shown.

#include <cstdint>
#include <string>
#include <vector>

class UFolderListing {
public:
    // The columns, in the order the dialog shows them.
    enum Column { nameColumn = 0, sizeColumn = 1, typeColumn = 2, dateColumn = 3 };
    static constexpr int columnCount { 4 };
    static constexpr const char* parentName { ".." };

    struct Entry {
        std::string name;
        bool folder { false };
        std::uintmax_t size { 0 };
        // Seconds since the epoch; 0 when the entry could not be read.
        std::int64_t modified { 0 };
    };

    // Starts a new listing that holds only the way up.
    void clear();
    // Size and time are read from the disk (through a link, to what it names).
    void add(const std::string& folder, const std::string& name, bool isFolder);
    // Sorts by the column; ties, and the name column, go by name as its bytes compare.
    void sortBy(int column, bool descending);
    int getSortColumn() const { return sortColumn; }
    bool isDescending() const { return descending; }

    const std::vector<Entry>& getEntries() const { return entries; }
    std::vector<std::string> names() const;
    // -1 when the name is not listed.
    int rowOf(const std::string& name) const;

    // The texts of a cell: empty size for folders, "Folder" or the extension's file kind,
    // the local date and time to the minute.
    static std::string sizeText(const Entry& entry);
    static std::string typeText(const Entry& entry);
    static std::string dateText(const Entry& entry);
    static std::string cellText(const Entry& entry, int column);

    // The folder above; "/" stays "/".
    static std::string parentOf(const std::string& folder);
    // The folder and every folder that holds it, up to "/".
    static std::vector<std::string> chainOf(const std::string& folder);
    // A typed name with a slash or a leading "~" as a full path: "~" and "~/..." are below
    // the home folder, an absolute path is taken as it is, any other is below the folder
    // shown; "." and ".." steps and a closing slash are gone.
    static std::string resolveTyped(const std::string& folder, const std::string& typed, const std::string& home);
    // Whether the dialog reads the typed text as a path rather than a name in the folder.
    static bool isTypedPath(const std::string& typed);
    // $HOME, else the user's home from the password database, else "/".
    static std::string homeFolder();

private:
    std::vector<Entry> entries;
    int sortColumn { nameColumn };
    bool descending { false };
};
