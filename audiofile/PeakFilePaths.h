#pragma once

// Where the peak file of an audio file lives in a folder of peak files, and
// whether a peak file there still describes the audio.

class AudioImage;
class AudioStream;
class FFileType;
class FNPath;

// "PEAK", extension "peak".
const FFileType& getPeakFileType();

// The audio file lies neither in the peak folder nor in an "Audio" folder beside it.
bool isOutsideAudioFolder(const FNPath* peakFolder, const FNPath* audioPath);

// A new path (the caller releases it): the audio file's base name, its path
// hash appended when it lies outside the project's audio folder, ".peak".
// Without a hash, a file that shares its base name with another file of its
// folder keeps its extension in the name (tone.wav.peak beside
// tone.aiff.peak), so such files never share a peak file, while every file
// whose base name is its own keeps the name stored projects already have.
// audioPath defaults to the stream's path; null when neither is there.
FNPath* makePeakFilePath(AudioStream* stream, const FNPath* peakFolder, const FNPath* audioPath);

// The file's header is valid and matches the stream (with names outside the
// audio folder), for the stream's path or else for altAudioPath.
bool isPeakFileCurrent(FNPath* peakPath, AudioStream* stream, const FNPath* altAudioPath);

// A loaded image from a current peak file, or null; the caller owns it. A
// file found under the previous path altAudioPath is renamed to the current one.
AudioImage* openAudioImage(AudioStream* stream, const FNPath* peakFolder, const FNPath* altAudioPath);
