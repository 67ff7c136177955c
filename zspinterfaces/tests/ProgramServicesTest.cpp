// The program's side of a plug-in's host calls: the automation state from
// the effects device's switches (and with it the time information's
// automation flags), offline play from the transport, and file selection
// through the program's file selector, whose dialog the test answers.

#include "gui/tests/ScriptedFileDialog.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TGTransport.h"
#include "zspinterfaces/AFxFileSelection.h"
#include "zspinterfaces/AFxProgramServices.h"
#include "zspinterfaces/values/ZSPFXDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

TEST(ProgramServices, TheAutomationStateFollowsTheEffectsDevicesSwitches) {
    AFxProgramServices services;
    ASSERT_EQ(ZSPFXDevice::global(), nullptr);
    EXPECT_EQ(services.automationState(), AFxHostServices::automationNone) << "no effects device";
    FSharedHolder<ZSPFXDevice> device(new ZSPFXDevice);
    const struct {
        bool read;
        bool write;
        int state;
    } cases[] {
        { false, false, AFxHostServices::automationNone },
        { true, false, AFxHostServices::automationReading },
        { false, true, AFxHostServices::automationWriting },
        { true, true, AFxHostServices::automationReadingAndWriting },
    };
    for (const auto& c : cases) {
        device->setRead(c.read);
        device->setWrite(c.write);
        EXPECT_EQ(services.automationState(), c.state) << c.read << c.write;
    }
}

TEST(ProgramServices, OfflinePlayIsTheTransportsPlayMode) {
    AFxProgramServices services;
    EXPECT_FALSE(services.offlinePlayMode()) << "no transport";
    TGTransport transport;
    EXPECT_FALSE(services.offlinePlayMode());
    transport.setPlayMode(TGTransport::offlinePlayMode);
    EXPECT_TRUE(services.offlinePlayMode());
    transport.setPlayMode(0);
    EXPECT_FALSE(services.offlinePlayMode());
}

// The plug-in's record goes through the host's selection code into the
// program's selector: its title is the dialog's caption, its initial folder
// the dialog's start, and the chosen file comes back into the record.
TEST(ProgramServices, APluginsFileSelectionIsAskedOfTheProgramsSelector) {
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.file("bright.fxp")) << "program";
    ScriptedFileDialog dialog(folder.getPath());
    dialog.name = "bright.fxp";
    AFxProgramServices services;

    ZspFileType type {};
    std::strcpy(type.description, "Program");
    std::strcpy(type.windowsExtension, "fxp");
    std::string start = folder.getPath();
    ZspFileSelection selection {};
    selection.command = ZspSelectOpenFile;
    selection.fileTypes = &type;
    selection.fileTypeCount = 1;
    std::strcpy(selection.title, "Load Program");
    selection.initialFolder = start.data();
    ASSERT_EQ(AFxFileSelection::open(&selection, &services), 1);
    ASSERT_NE(selection.resultPath, nullptr);
    EXPECT_EQ(std::string(selection.resultPath), folder.file("bright.fxp"));
    ASSERT_EQ(dialog.captions.size(), 1u);
    EXPECT_EQ(dialog.captions[0], "Load Program");
    EXPECT_EQ(dialog.startFolders[0].rfind(folder.getPath(), 0), 0u) << dialog.startFolders[0];
    AFxFileSelection::close(&selection);

    dialog.cancel = true;
    EXPECT_EQ(AFxFileSelection::open(&selection, &services), 0) << "cancelled: nothing chosen";
    EXPECT_EQ(selection.resultPathCount, 0);

    dialog.cancel = false;
    dialog.name = "";
    ZspFileSelection folderChoice {};
    folderChoice.command = ZspSelectFolder;
    std::strcpy(folderChoice.title, "Presets");
    ASSERT_EQ(AFxFileSelection::open(&folderChoice, &services), 1) << "a folder needs no file type";
    ASSERT_NE(folderChoice.resultPath, nullptr);
    EXPECT_EQ(std::string(folderChoice.resultPath).rfind(folder.getPath(), 0), 0u) << folderChoice.resultPath;
    AFxFileSelection::close(&folderChoice);
}

}  // namespace
