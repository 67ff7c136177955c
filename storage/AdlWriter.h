#pragma once

// Writes a project as an AES31-3 audio decision list: the text file that tells
// another editing system the tracks, the events with their fades, crossfades
// and gains, and the source files they play.

#include "collect/CmText.h"
#include "collect/ValueArray.h"
#include "storage/PInterchangeHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmBuffer;
class FStream;
class FXmlWriter;
class PInterchangeEventList;
class PInterchangeProject;
class UProgressTarget;
struct UTranslationRecord;

class AdlWriter {
public:
    // Title and flags of the progress dialog for the export. The writer lives
    // below the user interface: its caller makes the dialog, hands the
    // dialog's client to setProgress and installs the alert.
    static UTranslationRecord progressTitle;
    static constexpr int progressDialogFlags = 16;
    // Told to the user when the project cannot be written as AES31.
    static UTranslationRecord unsupportedSampleRateText;
    static UTranslationRecord unsupportedFrameRateText;

    // Where users write when another system cannot read an exported file.
    static constexpr const char* supportAddress = "support@velmorant.example";
    static constexpr const char* originator = "Velmorant";

    // Answers of write.
    static constexpr std::int32_t succeeded = 0;
    static constexpr std::int32_t failed = 1;

    // Shows an alert with the text and the single button "OK".
    using Alert = void (*)(const char* text);

    // Keeps a plain reference to the stream.
    explicit AdlWriter(FStream* output);
    AdlWriter(const AdlWriter&) = delete;
    AdlWriter& operator=(const AdlWriter&) = delete;
    // Ends the progress when the export began it.
    ~AdlWriter();

    // Writes the whole list, reading every value through the accessor.
    // failed when a value the list needs is not available, the project's
    // sample or frame rate has no AES31 form (the user is told), or the
    // stream refuses bytes. Sections are collected before they are written,
    // so a missing value ends the file before the section that needed it.
    std::int32_t write(PInterchangeProject* project);

    // Told the export's progress; not owned.
    void setProgress(UProgressTarget* reporter) { progress = reporter; }
    void setAlert(Alert shower) { alert = shower; }

private:
    // The comment line and the start tag of the list.
    bool writeHeader();
    bool writeVersion();
    bool writeProject();
    bool writeSystem();
    bool writeSequence();
    bool writeTrackList();
    // Collects the entry lines of every track's events and fills the source list.
    bool collectEvents(CmBuffer* lines);
    bool collectTrackEvents(int track, PInterchangeEventList* events, CmBuffer* lines);
    bool collectEvent(int track, PInterchangeEventList* events, PInterchangeHandle event, CmBuffer* lines);
    bool collectFade(const char* label, bool fadeIn, PInterchangeEventList* events, PInterchangeHandle event,
                     CmBuffer* lines);
    bool collectCrossfade(PInterchangeEventList* events, PInterchangeHandle partner, const CmText& inCode,
                          CmBuffer* lines);
    bool collectGain(int track, PInterchangeEventList* events, PInterchangeHandle event, CmBuffer* lines);
    bool writeSourceIndex();
    bool writeSection(const char* name, CmBuffer* lines);
    // The list's lines are tagged text, not XML: quotes escaped with ESC, "&" and
    // "<" kept. They go to the stream as they are, laid out as the xml writer lays
    // out its lines, which only writes the tags around them.
    bool writeLines(const char* text);

    // The index of the source whose file has the same path, added when none has.
    bool findSource(PInterchangeHandle source, int& index);
    bool timeCode(double seconds, CmText& text);
    void showAlert(UTranslationRecord* text);
    void advanceProgress(int steps);

    ValueArray entryList { 0, ValueArray::defaultGrowStep };
    ValueArray sourceList { 0, ValueArray::defaultGrowStep };
    // The path of every listed source, by index - 1.
    std::vector<CmText> sourcePaths {};
    int nextEntry { 1 };
    PInterchangeProject* project { nullptr };
    FStream* output { nullptr };
    std::unique_ptr<FXmlWriter> xmlWriter {};
    UProgressTarget* progress { nullptr };
    bool progressBegun { false };
    Alert alert { nullptr };
};
