#pragma once

// The export engine of Broadcast Wave files: a WAVE file with a "bext" chunk holding the
// description, originator, origination stamp and the time of the export's start.

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "exportengines/WaveEngine.h"

class TTimeValue;
class UTextEdit;

class WaveBroadcastEngine : public WaveEngine {
    TARVEX_CLASS(WaveBroadcastEngine)

    static constexpr const char* defaultsSection { "WaveBroadcastPref" };
    static constexpr const char* hookName { "WaveBroadcastEngine" };
    static constexpr const char* dateFormat { "%04d-%02d-%02d" };
    static constexpr const char* timeFormat { "%02d:%02d:%02d" };
    static constexpr double secondsPerDay { 86400.0 };
    // The options dialog's view.
    static UTranslationRecord extraViewTitle;
    static UTranslationRecord fieldLabels[6];
    enum Field : int { authorField, descriptionField, referenceField, dateField, timeField, fieldCount };
    static constexpr int extraViewWidth { 290 };
    static constexpr int labelWidth { 70 };
    static constexpr int wideFieldWidth { 220 };
    static constexpr int dateFieldWidth { 95 };
    static constexpr int fieldHeight { 20 };
    static constexpr int rowGap { 4 };
    // The dialog's OK, as the options dialog hands it on.
    static constexpr std::int32_t confirmTag { 1 };

    // The stored settings, the default broadcast texts and the current date and time.
    WaveBroadcastEngine();
    // The settings and the five texts; the copy has no option widgets.
    WaveBroadcastEngine(const WaveBroadcastEngine& other);
    ~WaveBroadcastEngine() override;

    CmObject* clone() const override { return new WaveBroadcastEngine(*this); }
    // Also takes the program's default description, originator and reference.
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    bool prepareFile(AudioFile* file) override;
    void setTimeReference(double seconds) override { timeReference = seconds; }
    double getTimeReference() const override { return timeReference; }
    // The sample file panel with the Options button at its right edge.
    UView* createOptionView(bool withIncludeBox) override;
    // The texts and the time code; null while the options dialog shows one already.
    UView* createExtraOptionView() override;
    // The Options button opens the dialog; its OK takes the texts and the time code back.
    void update(CmObject* sender, FChangeMessage message) override;
    UTextEdit* getField(int field) const;
    TTimeValue* getTimecodeValue() const { return timecode.get(); }

    // The time code the user confirmed (field value plus display offset, in seconds): a
    // day or more is taken as the next day's time.
    void takeTimecode(double seconds);

    void setDescription(const char* text) { description = text; }
    void setOriginator(const char* text) { originator = text; }
    void setOriginatorReference(const char* text) { originatorReference = text; }
    const CmText& getOriginationDate() const { return originationDate; }
    const CmText& getOriginationTime() const { return originationTime; }
    const CmText& getDescription() const { return description; }
    const CmText& getOriginator() const { return originator; }
    const CmText& getOriginatorReference() const { return originatorReference; }

private:
    void stampNow();
    int addTextRow(UView* view, int top, int field, int width, const CmText& text);
    void takeFields();
    // The transport's display offset in seconds; 0 without a transport.
    static double displayOffset();

    CmText description;
    CmText originator;
    CmText originatorReference;
    CmText originationDate;
    CmText originationTime;
    double timeReference { 0.0 };
    FSharedHolder<UTextEdit> fields[fieldCount];
    FSharedHolder<TTimeValue> timecode;
};
