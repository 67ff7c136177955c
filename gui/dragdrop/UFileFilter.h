#pragma once

// Reads objects of one class from a stream in one file format and writes
// them back. Subclasses transfer their format; the converter (UConverter)
// finds the filter for an object and a stream's content type.

#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FShared.h"

class FPath;
class FStream;
struct UTranslationRecord;

class UFileFilter : public FShared {
    TARVEX_CLASS(UFileFilter)

    // Texts the user sees.
    static UTranslationRecord exportTitle;
    static UTranslationRecord exportFailedText;

    // Asks the user where to save a file of the type; the chosen path (the
    // caller's reference) or null. The file selection dialog provides it.
    using SaveQuestion = FPath* (*)(const char* title, const FFileType& type);

    UFileFilter() = default;
    // A null class name is the empty text.
    UFileFilter(FStream* stream, const char* className, const FFileType* fileType);
    UFileFilter(const UFileFilter& other);
    UFileFilter& operator=(const UFileFilter&) = delete;

    CmObject* clone() const override { return new UFileFilter(*this); }

    // The transfers through the stream set with setStream; the base refuses both.
    virtual bool read(CmObject*) { return false; }
    virtual bool canRead() const { return false; }
    virtual bool write(const CmObject*) { return false; }
    virtual bool canWrite() const { return false; }
    // The object's class is exactly the filter's class (a derived class is not).
    virtual bool accepts(const CmObject* object) const;
    virtual const FFileType& getFileType() const { return fileType; }
    virtual const CmText& getFilterClassName() const { return className; }
    virtual void setStream(FStream* newStream) { stream = newStream; }

    // Writes the object into a new file at the path; without a path the user
    // is asked for one. A failed export is told to the user and leaves no file.
    bool exportToFile(const CmObject* object, FPath* path);

    static void setSaveQuestion(SaveQuestion question) { saveQuestion = question; }

protected:
    FStream* getStream() const { return stream; }
    // Tells the user that the export failed; a message box by default.
    virtual void tellExportFailed(const CmText& text);

private:
    bool writeToNewFile(const CmObject* object, FPath* path);

    static inline SaveQuestion saveQuestion { nullptr };

    // Not retained: it lives for one transfer.
    FStream* stream { nullptr };
    FFileType fileType;
    CmText className;
};
