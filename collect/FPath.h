#pragma once

// A path as a name and a file type: the operations on the name's extension
// and the rule by which a path finds out the format of what it names.

#include "collect/FFileType.h"
#include "collect/FShared.h"

class FPath : public FShared {
    TARVEX_CLASS(FPath)

    // An extension is at most this many characters after the last dot.
    static constexpr int maxExtensionLength = 5;
    // The bytes one file name may have on this system.
    static constexpr int maxNameLength = 255;
    // The bytes of a file's start that the content detectors are shown.
    static constexpr int sampleLength = 1024;

    FPath() = default;
    explicit FPath(const char* name) : name(name) { }
    FPath(const FPath& other);
    FPath& operator=(const FPath& other);
    void assignFrom(const FPath* other);

    CmObject* clone() const override;
    // The other is a path with the same name, by the text comparison.
    bool isEqual(const CmObject* other) const override;
    // The name, then the file type's contents.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    virtual void setName(const char* chars) { name = chars; }
    virtual const CmText& getNameText() const { return name; }
    // The characters after the last dot when at most maxExtensionLength follow
    // it; otherwise false and the text is left alone.
    virtual bool getExtension(CmText& text) const;
    // The name without its extension (as getExtension counts one).
    virtual bool getBaseName(CmText& text) const;
    // The stored type, else the registered type of the extension, else the type
    // the detectors see in the file's first bytes, else a type carrying only
    // the extension. The answer is kept: later calls do not look again.
    virtual const FFileType& getFileType();
    virtual void setFileType(const FFileType* type);
    // Puts the type's extension on the name, after cutting the old one when asked.
    virtual void applyTypeExtension(bool stripOldExtension);

    // Cuts a text to at most maxBytes bytes, never inside a UTF-8 character.
    static void cutText(CmText& text, int maxBytes);

protected:
    // Up to capacity bytes from the start of the file the path names; 0 when
    // there is none to read, as for any path that is not on this machine's disks.
    virtual int readSample(void* /*buffer*/, int /*capacity*/) { return 0; }

    CmText name;
    FFileType fileType;
};
