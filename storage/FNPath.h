#pragma once

// The path of a file or folder on this machine: the folder (ending with '/')
// and the last name kept apart, so that moving up and down the folder tree,
// renaming and making sibling or child paths are text operations.
//
// Paths use '/'. Stored paths written on Windows ('\' separators, drive
// letters) are read with '\' turned to '/' and left for the path mapper to
// relocate; their drive and server roots count as roots.

#include "collect/FPath.h"

#include <cstdint>

struct UTranslationRecord;

class FNPath : public FPath {
    TARVEX_CLASS(FNPath)

    // Kinds. A shortcut is a symbolic link.
    static constexpr std::int16_t fileKind = 0;
    static constexpr std::int16_t folderKind = 1;
    static constexpr std::int16_t shortcutKind = 2;
    static constexpr std::int16_t reservedKind = 3;

    static constexpr char separator = '/';
    // The longest full path the system takes, and the buffer copyFullPath fills.
    static constexpr int maxPathLength = 4095;
    static constexpr int fullPathCapacity = maxPathLength + 1;
    // Version 2: the folder is written with '/'. Versions 0 and 1 came from Windows.
    static constexpr std::int32_t storedVersion = 2;

    // Shown in the user's language.
    static UTranslationRecord untitledName;
    static UTranslationRecord directoryDescription;

    explicit FNPath(std::int16_t kind = fileKind) : kind(kind) { }
    FNPath(const char* fullPath, std::int16_t kind);
    // A name in one of the special folders (FSpecialFolders) and an optional
    // sub-folder of it, which are made when missing if create is true. When the
    // special folder is missing and is not made, the path stops there.
    FNPath(const char* name, int specialFolder, std::int16_t kind, const char* subFolder, bool create);
    // A name in the folder the parent path names.
    FNPath(const char* name, const FNPath* parent, std::int16_t kind);
    FNPath(const FNPath& other);
    FNPath& operator=(const FNPath& other);
    void assignFrom(const FNPath* other);

    CmObject* clone() const override;
    // The other is a native path naming the same entry (sameAs).
    bool isEqual(const CmObject* other) const override;
    // Full paths in byte order; -1 when the other is not a native path.
    int compare(const CmObject* other) const override;
    void printOn(std::ostream& out) const override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // A folder answers its stored type, described as "Directory".
    const FFileType& getFileType() override;

    virtual bool isFile() const { return kind == fileKind; }
    virtual bool isFolder() const { return kind == folderKind; }
    virtual bool isReservedKind() const { return kind == reservedKind; }
    virtual bool isShortcut() const { return kind == shortcutKind; }
    // Replaces in the name the characters other systems do not allow in file
    // names (? * / " < > | : \) by the replacement, or with 0 by S for '?',
    // x for '*' and '_' for the others. The folder names existing folders and
    // stays as it is.
    virtual bool replaceIllegalChars(char replacement);
    // The size the listing reported; 0 when unknown.
    virtual std::int64_t getListedSize() const { return listedSize < 0 ? 0 : listedSize; }
    // Moves into the current name as a folder and takes the new name and kind.
    virtual void descend(const char* newName, std::int16_t newKind);
    // The path becomes the folder that contains it.
    virtual void ascend();
    virtual bool getFolderText(CmText& text) const;
    // Folder and name with a NUL into fullPathCapacity bytes; an empty text
    // when the full path is longer than the system takes.
    virtual void copyFullPath(char* buffer) const;
    // Splits a full path at its last '/'; a text without one is taken as the
    // name and keeps the folder. A text longer than maxPathLength is refused.
    virtual void setFromString(const char* text);
    // Makes the name one that nothing in the folder has yet: "Take.wav" becomes
    // "Take-01.wav", "Take-02.wav" and so on. To make a new file under such a
    // name without a race use FNFileSystem::createUniqueFile.
    virtual bool makeUnique();
    virtual bool getFullPath(CmText& text) const;
    // "/", an empty path, or a stored drive or server root ("C:", "C:/", "//server").
    virtual bool isRootFolder() const;
    virtual bool isAbsolute() const;
    // This path is the folder or lies below it, compared by whole names.
    virtual bool isInside(const FNPath* folderPath) const;

    // Same name and folder, compared exactly: names on this system keep their case.
    bool sameAs(const FNPath* other) const;
    bool differs(const FNPath* other) const { return !sameAs(other); }

    CmText fullPath() const;
    std::int16_t getKind() const { return kind; }
    void setKind(std::int16_t value) { kind = value; }
    void setListedSize(std::int64_t value) { listedSize = value; }
    // A text is a root form: empty, "/", "C:", "C:/", or "//server" alone.
    static bool isRootForm(const char* text);

protected:
    int readSample(void* buffer, int capacity) override;

private:
    std::int16_t kind { fileKind };
    std::int64_t listedSize { -1 };
    CmText folder;
};
