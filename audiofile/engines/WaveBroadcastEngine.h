#pragma once

// The export engine of Broadcast Wave files: a WAVE file with a "bext" chunk holding the
// description, originator, origination stamp and the time of the export's start.

#include "audiofile/engines/WaveEngine.h"
#include "collect/CmText.h"

class WaveBroadcastEngine : public WaveEngine {
    TARVEX_CLASS(WaveBroadcastEngine)

    static constexpr const char* defaultsSection { "WaveBroadcastPref" };
    static constexpr const char* hookName { "WaveBroadcastEngine" };
    static constexpr const char* dateFormat { "%04d-%02d-%02d" };
    static constexpr const char* timeFormat { "%02d:%02d:%02d" };
    static constexpr double secondsPerDay { 86400.0 };

    // The stored settings, the default broadcast texts and the current date and time.
    WaveBroadcastEngine();
    WaveBroadcastEngine(const WaveBroadcastEngine& other) = default;

    CmObject* clone() const override { return new WaveBroadcastEngine(*this); }
    // Also takes the program's default description, originator and reference.
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    bool prepareFile(AudioFile* file) override;
    void setTimeReference(double seconds) override { timeReference = seconds; }
    double getTimeReference() const override { return timeReference; }
    // The time code the user confirmed (field value plus display offset, in seconds): a
    // day or more is taken as the next day's time.
    void takeTimecode(double seconds);

    void setDescription(const char* text) { description = text; }
    void setOriginator(const char* text) { originator = text; }
    void setOriginatorReference(const char* text) { originatorReference = text; }
    const CmText& getOriginationDate() const { return originationDate; }
    const CmText& getOriginationTime() const { return originationTime; }

private:
    void stampNow();

    CmText description;
    CmText originator;
    CmText originatorReference;
    CmText originationDate;
    CmText originationTime;
    double timeReference { 0.0 };
};
