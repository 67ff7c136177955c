// A take's record file as a killed run leaves it: the next take's header without a sample is
// found empty (sox agrees) and the projects' clean-up removes it; a take with a sample stays.

#include "audiofile/WaveFileHandler.h"
#include "devices/PAudioDevice.h"
#include "devices/PRecordedTakes.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspmixer/ZSPRecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using testsupport::runCommand;

TEST(RecordFile, AKilledRunsNextTakeHeaderIsRemovedAndATakeWithASampleStays) {
    WaveFileHandler::registerWaveFileHandler();
    testsupport::TemporaryFolder folder;
    const std::string header = folder.file("Audio_00.wav");
    const std::string take = folder.file("Audio_01.wav");
    const std::string notes = folder.file("Audio_02.wav");
    for (const std::string& path : { header, take })
        ASSERT_GT(ZSPRecordFile::writeHeader(path.c_str(), PAudioDevice::waveFile, 48000.0, 16, 2), 0) << path;
    {
        std::ofstream frame(take, std::ios::binary | std::ios::app);
        frame.write("\x01\x00\x02\x00", 4);
    }
    ASSERT_TRUE(ZSPRecordFile::finish(take.c_str()));
    testsupport::writeFile(notes, "not a sound file");
    EXPECT_EQ(runCommand("timeout 10 soxi -s " + header), "0\n") << "sox reads the header as no sample";
    EXPECT_EQ(runCommand("timeout 10 soxi -s " + take), "1\n");

    EXPECT_TRUE(ZSPRecordFile::holdsNoFrames(header.c_str()));
    EXPECT_FALSE(ZSPRecordFile::holdsNoFrames(take.c_str()));
    EXPECT_FALSE(ZSPRecordFile::holdsNoFrames(notes.c_str())) << "what is no sound file is no empty take";

    FNFileSystem* files = FNFileSystem::getCurrentNative();
    EXPECT_EQ(PRecordedTakes::removeEmptyLeftovers(files, folder.getPath()), 0) << "bytes alone keep a file";
    PRecordedTakes::setNoSamplesTest(&ZSPRecordFile::holdsNoFrames);
    EXPECT_EQ(PRecordedTakes::removeEmptyLeftovers(files, folder.getPath()), 1);
    PRecordedTakes::setNoSamplesTest(nullptr);
    EXPECT_FALSE(std::filesystem::exists(header));
    EXPECT_TRUE(std::filesystem::exists(take));
    EXPECT_TRUE(std::filesystem::exists(notes));
}
