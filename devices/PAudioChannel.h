#pragma once

// One audio channel of the studio's audio device: the base name of its record files, the
// take counter that numbers them, the record file the next take goes into, and the
// segment of the take being recorded. The transport's thread punches in and out, the
// engine's writer thread reads the record file and the program's thread renames and
// renews it: all of that record state is kept under the device's record lock, and what
// leaves the channel is a copy or a reference of its own.

#include "collect/CmDate.h"
#include "collect/CmText.h"
#include "collect/CmTime.h"
#include "collect/FSharedHolder.h"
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
    bool hasRecordFile() const;
    // The record file's full path, empty without one.
    CmText getRecordPath() const;
    // The record file, held for the caller: a take kept or discarded meanwhile closes it
    // but does not free it under the caller.
    FSharedHolder<FFileStream> getRecordFile() const;
    FSharedHolder<PAudioSegment> getRecordingSegment() const;
    // A recording segment over the record file, starting at the time and held by the
    // channel until closed; null while one is out or without a record file.
    FSharedHolder<PAudioSegment> openRecordingSegment(double time);
    // The channel lets the segment of the take go; null when none was out.
    FSharedHolder<PAudioSegment> closeRecordingSegment();
    void stampRecordTimes();
    // Stamps the times unless the take has them already.
    void stampRecordTimesOnce();
    CmDate getRecordDate() const;
    CmTime getRecordTime() const;

    // What the text becomes as a record name.
    static CmText safeRecordName(const char* text);

private:
    PAudioDevice* audioDevice() const;
    CmText nextTakeName();
    bool renewRecordFile();

    std::int32_t takeCounter { 0 };
    bool stereo { false };
    CmText recordName;
    CmText recordPath;
    FFileStream* recordFile { nullptr };
    PAudioSegment* recordingSegment { nullptr };
    CmDate recordDate;
    CmTime recordTime;
};
