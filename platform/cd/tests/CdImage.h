#pragma once

// Disc images for the CD tests: audio tracks made by sox and MODE1/2352 data
// tracks in one BIN file, described by a CUE file, which libcdio reads as a
// drive.

#include "testsupport/RunCommand.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace cdtest {

struct ImageTrack {
    int sectors { 0 };
    bool audio { true };
    // The sox synth arguments of an audio track.
    const char* synth { "sine 440 sine 660" };
};

// Three audio tracks and a data track at the end, as on an enhanced CD.
inline std::vector<ImageTrack> mixedDisc() {
    return { { 2400, true, "sine 440 sine 660" },
             { 150, true, "whitenoise" },
             { 225, true, "sine 1000 sine 250" },
             { 150, false, "" } };
}

inline std::string msf(int sector) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", sector / 75 / 60, sector / 75 % 60, sector % 75);
    return text;
}

inline bool appendAudio(const std::string& bin, const ImageTrack& track) {
    const std::string command = "timeout 60 sox -r 44100 -c 2 -n -b 16 -e signed -L -t raw - synth " +
                                std::to_string(track.sectors * 588) + "s " + track.synth + " vol 0.5 >> '" + bin +
                                "' 2>/dev/null && echo ok";
    return testsupport::runCommand(command) == "ok\n";
}

// Sectors of a mode 1 track: the sync pattern, then a filler that differs per sector.
inline bool appendData(const std::string& bin, const ImageTrack& track) {
    std::ofstream out(bin, std::ios::binary | std::ios::app);
    std::string sector(2352, '\0');
    for (int i = 1; i < 11; ++i) sector[static_cast<std::size_t>(i)] = '\xFF';
    for (int s = 0; s < track.sectors; ++s) {
        for (std::size_t i = 16; i < sector.size(); ++i) sector[i] = static_cast<char>((s + i) & 0xFF);
        out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
    }
    return static_cast<bool>(out);
}

// Writes <folder>/<name>.bin and <name>.cue; answers the CUE file's path, empty on failure.
inline std::string makeDiscImage(const std::string& folder, const std::string& name,
                                 const std::vector<ImageTrack>& tracks = mixedDisc()) {
    const std::string bin = folder + "/" + name + ".bin";
    std::remove(bin.c_str());
    std::string cue = "FILE \"" + name + ".bin\" BINARY\n";
    int start = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const ImageTrack& track = tracks[t];
        if (!(track.audio ? appendAudio(bin, track) : appendData(bin, track))) return {};
        char header[64];
        std::snprintf(header, sizeof header, "  TRACK %02zu %s\n    INDEX 01 ", t + 1,
                      track.audio ? "AUDIO" : "MODE1/2352");
        cue += header + msf(start) + "\n";
        start += track.sectors;
    }
    const std::string cuePath = folder + "/" + name + ".cue";
    std::ofstream(cuePath) << cue;
    return cuePath;
}

struct ListedTrack {
    int start { 0 };
    bool audio { true };
};

// The track list `cd-info` prints for a CUE file ("  1: 00:02:00  000000 audio ..."), and the
// lead-out's address from its line "170: ...".
inline std::vector<ListedTrack> cdInfoTracks(const std::string& cue, int& leadOut) {
    std::istringstream lines(testsupport::runCommand("timeout 60 cd-info --no-header --no-device-info --no-analyze "
                                                     "--no-cddb --cue-file '" +
                                                     cue + "' 2>/dev/null"));
    std::vector<ListedTrack> tracks;
    std::string line;
    while (std::getline(lines, line)) {
        int number = 0;
        char time[16] {};
        int lsn = 0;
        char type[16] {};
        if (std::sscanf(line.c_str(), " %d: %15s %d %15s", &number, time, &lsn, type) != 4) continue;
        if (number == 170)
            leadOut = lsn;
        else
            tracks.push_back({ lsn, std::string(type) == "audio" });
    }
    return tracks;
}

// The WAVE file `cd-paranoia` writes of a track of the image (numbers from 1).
inline std::string cdParanoiaTrack(const std::string& cue, int number, const std::string& wave) {
    testsupport::runCommand("timeout 60 cd-paranoia -q -d '" + cue + "' -w " + std::to_string(number) + " '" + wave +
                            "' 2>/dev/null");
    std::ifstream in(wave, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace cdtest
