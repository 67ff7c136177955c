#include "zspmixer/ZSPMixerMessage.h"

#include "collect/UTranslationRecord.h"

#include <array>

namespace {

// One record per distinct text, in message order; two pairs of numbers share
// a text and so a record (see mixerMessageRecordIndex).
std::array<UTranslationRecord, 99> mixerMessageRecords { {
    { "That file is in use!" },  // 1
    { "Audio mixdown: Not enough memory!" },  // 2
    { "Audio mixdown: Write error (Disk full?)" },  // 3
    { "Not while recording, please." },  // 4
    { "Not enough memory!" },  // 5
    { "Error creating file!" },  // 6
    { "Can't save SDII region to an AIFF file!" },  // 7
    { "Wrong version region list!" },  // 8
    { "New region list mem error!" },  // 9
    { "Which segments from " },  // 10
    { " do you want to save?" },  // 11
    { "All" },  // 12
    { "Selected" },  // 13
    { "Cancel" },  // 14
    { "Please find the file " },  // 15
    { "Please select a destination track!" },  // 16
    { "Audio destination track please!" },  // 17
    { "Memory error!" },  // 18
    { "Mix the audio between the locators to:" },  // 19
    { "Mix the looped audio to:" },  // 20
    { "Please set the locators to reasonable values!" },  // 21
    { "Please set the loop to reasonable values!" },  // 22
    { "Mix to stereo requires a multi-track!" },  // 23
    { "Mono" },  // 24
    { "Stereo" },  // 25
    { "Select left destination..." },  // 26
    { "Select right destination..." },  // 27
    { "Select mix destination..." },  // 28
    { "Can't replace the file, is it used in the song?" },  // 29
    { "Some changes you made had no effect. Do you want to apply these changes?" },  // 30
    { "Apply" },  // 31
    { "These are the actual settings, no change applied." },  // 32
    { "Not enough memory for the audio engine!" },  // 33
    { "This song contains stereo files which can not be played!" },  // 34
    { "Fix" },  // 35
    { "Ignore" },  // 36
    { "The audio file " },  // 37
    { "is not used and references to it will be deleted" },  // 38
    { " is an interleaved stereo file" },  // 39
    { "Done! Please save your song now" },  // 40
    { " will remain unplayable!" },  // 41
    { "Insufficient disk space!" },  // 42
    { "This software requires System 7 or higher!" },  // 43
    { "This software can not run with Virtual Memory enabled!" },  // 44
    { "Warning: couldn't get SCSI system information." },  // 45
    { "Your configuration appears to not support asynchronous SCSI transfers, disk performance may be low." },  // 46
    { "Audio: Couldn't create native audio engine!" },  // 47
    { "Audio: Memory is low, set to 4 tracks." },  // 48
    { "Audio: Record error!" },  // 49
    { "Audio: Sound input failure!" },  // 50
    { "Audio: Sound output failure!" },  // 51
    { "Audio: Hard disk I/O write error (Disk full)!" },  // 52
    { "Audio: Hard disk I/O error (Volume not found)!" },  // 53
    { "Audio: Hard disk I/O open error (Bad file name)!" },  // 54
    { "Audio: Hard disk I/O close error (File not opened)!" },  // 55
    { "Audio: Hard disk I/O read error (End of file)!" },  // 56
    { "Audio: Hard disk I/O error (File position error)!" },  // 57
    { "Audio: Hard disk I/O error (Too many files open)!" },  // 58
    { "Audio: Hard disk I/O error (File not found)!" },  // 59
    { "Audio: Hard disk I/O write error (Disk (|!) Write protected)!" },  // 60
    { "Audio: Hard disk I/O write error (Volume locked)!" },  // 61
    { "Audio: Hard disk I/O open error (Write file already opened)!" },  // 62
    { "Audio: Hard disk I/O error (Write file locked)!" },  // 63
    { "Audio: Hard disk I/O error (External file system)!" },  // 64
    { "Audio: Hard disk I/O write error (No write permission)!" },  // 65
    { "Audio: Hard disk I/O error (Directory not found)!" },  // 66
    { "Audio: Hard disk I/O error!" },  // 67
    { "Playing" },  // 68
    { "Audition" },  // 69
    { "MIDI Mixer" },  // 70
    { "Audio Mixer" },  // 71
    { "Export audio error!" },  // 72
    { "Select audio file destination" },  // 73
    { "Recycle audio file format error!" },  // 74 and 75
    { "Select an audio file" },  // 76
    { "Disk full! The mixdown file will be deleted." },  // 77
    { "Write error! The mixdown file will be deleted." },  // 78
    { "The mixdown file will be deleted because an error occurred." },  // 79
    { "Couldn't reset to previous settings, trying 4 channels..." },  // 80 and 81
    { "Even that didn't work, trying 1 channel!" },  // 82
    { "Now I'm lost, fatal audio engine init error!" },  // 83
    { "You should definetely try to save your song, and quit the program!" },  // 84
    { "Change QORN device: All Fx and bus settings will be lost!" },  // 85
    { "QORN error!" },  // 86
    { "An error occurred loading effects." },  // 87
    { "Fatal audio device init error!" },  // 88
    { "Fatal audio I/O init error!" },  // 89
    { "The sample rate has changed to " },  // 90
    { "Audio: Too many segments!" },  // 91
    { "Warning: The ZSP plug-in %s has crashed when it was started the last time." },  // 92
    { "Volume" },  // 93
    { "Pan" },  // 94
    { "M-Points" },  // 95
    { "Some channels, sends, or effects refer to this bus. Remap them?" },  // 96
    { "No Effect" },  // 97
    { "Some channel input buses refer to this bus. Remap them?" },  // 98
    { "No Input" },  // 99
    { "The current QORN device differs from the one saved in the song. The bus settings are lost." },  // 100
    { "OK" },  // 101
} };

UTranslationRecord mixerMessageMissing { "String not found" };

constexpr int mixerMessageFirst = 1;
constexpr int mixerMessageLast = 101;

// 74 and 75 share a record, and so do 80 and 81: every number past a shared
// pair sits one record further back.
int mixerMessageRecordIndex(int number) {
    if (number <= 74) return number - 1;
    if (number <= 80) return number - 2;
    return number - 3;
}

}  // namespace

const char* getMixerMessage(std::int16_t number) {
    if (number < mixerMessageFirst || number > mixerMessageLast) return getTranslatedString(&mixerMessageMissing);
    return getTranslatedString(&mixerMessageRecords[static_cast<std::size_t>(mixerMessageRecordIndex(number))]);
}
