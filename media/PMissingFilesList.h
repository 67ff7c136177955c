#pragma once

// The work of the "Resolve Missing Files" dialog: the missing files of a
// pool in rows, and the three ways of finding one (Locate, Folder, Search).
// Every file found is relinked through the pool and taught to a path mapper
// that is tried at once on all the rows still missing.

#include <string>
#include <vector>

class FNPath;
class FNPathMapper;
class PPool;
struct UTranslationRecord;

class PMissingFilesList {
public:
    enum class Outcome { relinked, cannotOpen, refused, cancelled };
    static constexpr const char* searchDefaultPathKey { "Search Default Path" };
    // A mapper's run over more rows than this shows a progress dialog.
    static constexpr int progressAbove { 30 };
    static UTranslationRecord cannotOpenText;
    static UTranslationRecord refusedText;

    explicit PMissingFilesList(PPool* pool) : pool(pool) { }

    // The path is the pool's own reference: neither retained nor released.
    void addMissingFile(FNPath* path);
    int getCount() const { return static_cast<int>(entries.size()); }
    FNPath* getEntry(int row) const { return entries[static_cast<std::size_t>(row)]; }
    // The full path, or the name when no full path can be made.
    std::string rowText(int row) const;

    // Locate: the user points at the file.
    Outcome locate(int row);
    // Search: the file finder looks for the name.
    Outcome search(int row);
    // Folder: every row is looked for in a chosen folder and four levels below it.
    // Answers how many rows were relinked.
    int searchFolder(int row);
    // Relinks the row's file to the candidate and tries the pair on every other row.
    Outcome resolveCandidate(int row, FNPath* candidate);
    // Tries the mapper on every row, last to first; answers how many were relinked.
    int resolveWithMapper(const FNPathMapper& mapper);

private:
    bool canOpen(FNPath* candidate) const;
    FNPath* nameFallback(const FNPathMapper& mapper, const FNPath* entry, std::vector<std::string>& listing,
                         bool& listed) const;
    void removeRow(int row);

    PPool* pool { nullptr };  // not owned
    std::vector<FNPath*> entries;  // not owned
};
