// Tick-to-second maps of Standard MIDI Files with step tempo changes: the
// files are written by csvmidi, and python3-mido computes the seconds of
// their notes; the tempo track must agree on every note.

#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// Tempo changes as the file stores them: tick, microseconds per quarter note.
using TempoChanges = std::vector<std::pair<long, long>>;

// The Debian python3 that python3-mido installs into.
constexpr const char* python = "/usr/bin/python3";
constexpr const char* secondsOfNotes = R"(
import sys, mido
seconds = 0.0
for message in mido.MidiFile(sys.argv[1]):
    seconds += message.time
    if message.type == 'note_on':
        print(repr(seconds))
)";

// A format 1 file at 480 ticks per quarter note: the tempo map in the first
// track, one short note at each probe position in the second.
std::string csvOf(const TempoChanges& tempi, const std::vector<long>& probes) {
    std::ostringstream csv;
    const long end = probes.back() + 1;
    csv << "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n";
    for (const auto& [tick, microseconds] : tempi) csv << "1, " << tick << ", Tempo, " << microseconds << "\n";
    csv << "1, " << end << ", End_track\n2, 0, Start_track\n";
    for (long tick : probes)
        csv << "2, " << tick << ", Note_on_c, 0, 60, 100\n2, " << tick << ", Note_off_c, 0, 60, 0\n";
    csv << "2, " << end << ", End_track\n0, 0, End_of_file\n";
    return csv.str();
}

std::vector<double> midoSeconds(const TemporaryFolder& folder, const TempoChanges& tempi,
                                const std::vector<long>& probes) {
    std::ofstream(folder.file("map.csv")) << csvOf(tempi, probes);
    std::ofstream(folder.file("seconds.py")) << secondsOfNotes;
    const std::string made =
        runCommand("csvmidi " + folder.file("map.csv") + " " + folder.file("map.mid") + " 2>&1 && echo made");
    EXPECT_NE(made.find("made"), std::string::npos) << made;
    std::istringstream printed(
        runCommand(std::string(python) + " " + folder.file("seconds.py") + " " + folder.file("map.mid")));
    std::vector<double> seconds;
    for (double value = 0.0; printed >> value;) seconds.push_back(value);
    return seconds;
}

void expectTheSameMap(const TempoChanges& tempi, const std::vector<long>& probes) {
    TemporaryFolder folder;
    const std::vector<double> expected = midoSeconds(folder, tempi, probes);
    ASSERT_EQ(expected.size(), probes.size());
    TTempoTrack track;
    for (const auto& [tick, microseconds] : tempi)
        ASSERT_TRUE(track.insertStepTempo(static_cast<float>(60e6 / microseconds), static_cast<double>(tick)));
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // The track keeps seconds per quarter note as a 32-bit float.
        const double tolerance = 2e-7 * expected[i] + 1e-9;
        EXPECT_NEAR(track.ticksToSeconds(static_cast<double>(probes[i])), expected[i], tolerance) << probes[i];
        EXPECT_NEAR(track.secondsToTicks(expected[i]), static_cast<double>(probes[i]), 1e-5 * probes[i] + 1e-6)
            << expected[i];
    }
}

TEST(TempoMapPeer, StepChangesAgreeWithMido) {
    const TempoChanges tempi { { 0, 500000 },    { 960, 1000000 },  { 1920, 666667 }, { 2000, 428571 },
                               { 4800, 333333 }, { 4801, 2000000 }, { 9600, 250000 } };
    const std::vector<long> probes { 0, 1, 480, 959, 960, 961, 1920, 1999, 2000, 3000, 4800, 4801, 5000, 9600, 20000 };
    expectTheSameMap(tempi, probes);
}

TEST(TempoMapPeer, AMapWithoutATempoAtTickZeroStartsAt120Bpm) {
    expectTheSameMap({ { 1440, 750000 } }, { 100, 1440, 2000 });
}

TEST(TempoMapPeer, AThousandRandomStepsAgreeWithMido) {
    std::mt19937 random(29);
    std::uniform_int_distribution<long> gap(1, 2000);
    std::uniform_int_distribution<long> microseconds(250000, 1500000);
    TempoChanges tempi;
    long tick = 0;
    for (int i = 0; i < 1000; ++i, tick += gap(random)) tempi.emplace_back(tick, microseconds(random));
    std::vector<long> probes;
    for (long probe = 0; probe < tick + 5000; probe += 997) probes.push_back(probe);
    expectTheSameMap(tempi, probes);
}

}  // namespace
