#pragma once

// One audio channel of the studio's audio device: the base name of its record files, the
// take counter that numbers them, the record file the next take goes into, and the
// segment of the take being recorded.

#include "collect/CmDate.h"
#include "collect/CmText.h"
#include "collect/CmTime.h"
#include "devices/PChannel.h"

#include <cstdint>

class FFileStream;
class FFileSystem;
class PAudioDevice;
class PAudioSegment;

class PAudioChannel : public PChannel {
    TARVEX_CLASS(PAudioChannel)
public:
    static constexpr int recordNameLimit { 32 };
    static constexpr const char* takeFormat { "%s_%02d" };
    static constexpr const char* createFailedText { "Could not create record file!" };

    PAudioChannel(PAudioDevice* device, int index);
    ~PAudioChannel() override;

    // A file named after the record name and the next free take number, in the folder. A
    // failure is alerted when asked: only the program's own thread may show an alert.
    bool createRecordFile(const char* folder, bool alert = true);
    // Refused while the device records, so an empty file is never deleted under the engine.
    bool discardRecordFile();
    void keepRecordFile();
    // Makes the text a safe file name, at most 32 bytes; numbering restarts at 00. Creates no
    // file: a file the channel already holds is renewed under the new name.
    void setRecordName(const char* text);
    const CmText& getRecordName() const { return recordName; }
    void setStereo(bool on);
    bool isStereo() const { return stereo; }
    void resetTakeCounter() { takeCounter = 0; }
    int getTakeCounter() const { return takeCounter; }
    bool hasRecordFile() const { return recordFile != nullptr; }
    // The record file's full path, empty without one.
    const CmText& getRecordPath() const { return recordPath; }
    FFileStream* getRecordFile() const { return recordFile; }
    PAudioSegment* getRecordingSegment() const { return recordingSegment; }
    void setRecordingSegment(PAudioSegment* segment) { recordingSegment = segment; }
    void stampRecordTimes();
    const CmDate& getRecordDate() const { return recordDate; }
    const CmTime& getRecordTime() const { return recordTime; }

    // What the text becomes as a record name.
    static CmText safeRecordName(const char* text);

private:
    PAudioDevice* audioDevice() const;
    CmText nextTakeName();

    std::int32_t takeCounter { 0 };
    bool stereo { false };
    CmText recordName;
    CmText recordPath;
    FFileStream* recordFile { nullptr };
    PAudioSegment* recordingSegment { nullptr };
    CmDate recordDate;
    CmTime recordTime;
};
