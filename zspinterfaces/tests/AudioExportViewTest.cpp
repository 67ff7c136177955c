// The view the mixdown export adds to its file dialog, on the headless window system: it
// shows the chosen engine's panel, follows the dialog's file type and passes the dialog's
// path and buttons to the export and the engine; through the program's file selector the
// type the user ends on names the engine.

#include "audiofile/WaveFileHandler.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FFileType.h"
#include "collect/FMessage.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "exportengines/WaveEngine.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/PAudioExportView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps the file selector events it hears, as the engines that watch the dialog do.
template <class Engine>
class ListeningEngine : public Engine {
public:
    int handleMessage(FMessage* message) override {
        const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(CoderEngine::typeAttribute));
        heard.emplace_back(type != nullptr ? type->getChars() : "?");
        return Engine::handleMessage(message);
    }
    std::vector<std::string> heard;
};

using ListeningWave = ListeningEngine<WaveEngine>;
using ListeningBroadcast = ListeningEngine<WaveBroadcastEngine>;

FSharedHolder<FMessage> selectorMessage(const char* event, const char* attribute = nullptr,
                                        CmObject* object = nullptr) {
    FSharedHolder<FMessage> message(new FMessage(UFileSelector::messageName));
    message->addObjectAttribute(UFileSelector::typeAttribute, new CmString(event), true);
    if (attribute != nullptr) message->addObjectAttribute(attribute, object, false);
    return message;
}

class AudioExportViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        exporter.reset(new PAudioExport(FNPath(folder.file("Start.wav").c_str(), FNPath::fileKind)));
        exporter->addEngine(broadcast.get(), broadcast->getFileType());
        exporter->addEngine(wave.get(), wave->getFileType());
    }
    void TearDown() override {
        exporter.reset();
        WindowTest::TearDown();
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<ListeningBroadcast> broadcast { new ListeningBroadcast };
    FSharedHolder<ListeningWave> wave { new ListeningWave };
    FSharedHolder<PAudioExport> exporter;
};

TEST_F(AudioExportViewTest, TheViewShowsTheCurrentEnginesPanelMadeOnceAndKeptForItsType) {
    FSharedHolder<PAudioExportView> view(exporter->createView());
    EXPECT_EQ(view->getTitle(), "Export Audio Parameters");
    ASSERT_EQ(exporter->getCurrentEngine(), broadcast.get());
    UView* broadcastPanel = exporter->getEngineInfo(0)->getOptionView();
    ASSERT_NE(broadcastPanel, nullptr);
    EXPECT_EQ(view->getShownView(), broadcastPanel);
    EXPECT_EQ(broadcastPanel->getSuperview(), view.get());
    EXPECT_EQ(view->getFrame().getWidth(), broadcastPanel->getFrame().getWidth()) << "the view takes the panel's size";
    EXPECT_EQ(view->getFrame().getHeight(), broadcastPanel->getFrame().getHeight());
    EXPECT_NE(broadcast->getOptionsButton(), nullptr) << "made with the Include row and the Options button";
    EXPECT_NE(broadcast->getOptionBox(CoderEngine::automationTag), nullptr);
    EXPECT_EQ(exporter->getEngineInfo(1)->getOptionView(), nullptr) << "the other panel waits until it is shown";

    const struct {
        const FFileType* type;
        CoderEngine* engine;
        const char* told;
    } switches[] {
        { WaveFileHandler::waveFileType(0), wave.get(), "broadcast" },
        { WaveFileHandler::broadcastWaveFileType(), broadcast.get(), "wave" },
        { WaveFileHandler::waveFileType(0), wave.get(), "broadcast" },
    };
    UView* wavePanel = nullptr;
    for (const auto& change : switches) {
        broadcast->heard.clear();
        wave->heard.clear();
        FFileType type(*change.type);
        EXPECT_EQ(view->handleMessage(
                      selectorMessage(UFileSelector::newFileTypeEvent, UFileSelector::fileTypeAttribute, &type).get()),
                  1);
        EXPECT_EQ(exporter->getCurrentEngine(), change.engine);
        const auto& told = std::string(change.told) == "wave" ? wave->heard : broadcast->heard;
        EXPECT_EQ(told, (std::vector<std::string> { UFileSelector::newFileTypeEvent }))
            << "the engine shown before the switch hears of it";
        UView* shown = view->getShownView();
        EXPECT_EQ(shown->getSuperview(), view.get());
        EXPECT_EQ(view->getSubviews()->getCount(), 1) << "one panel at a time";
        if (change.engine == wave.get()) {
            if (wavePanel == nullptr) wavePanel = shown;
            EXPECT_EQ(shown, wavePanel) << "made once, shown again";
        } else {
            EXPECT_EQ(shown, broadcastPanel);
        }
    }
    EXPECT_EQ(wave->getOptionsButton(), nullptr) << "the plain WAVE panel has no Options button";
}

TEST_F(AudioExportViewTest, ThePathAndButtonsOfTheDialogReachTheExportAndTheEngine) {
    FSharedHolder<PAudioExportView> view(exporter->createView());
    FSharedHolder<FNPath> browsed(new FNPath(folder.file("Browsed.wav").c_str(), FNPath::fileKind));
    FSharedHolder<FNPath> typed(new FNPath(folder.file("Typed.wav").c_str(), FNPath::fileKind));
    struct Step {
        const char* event;
        FNPath* path;
        std::string exportName;
        std::vector<std::string> engineHeard;
    };
    const Step steps[] {
        { UFileSelector::newSelectedPathEvent, browsed.get(), "Start.wav", {} },
        { UFileSelector::cancelClickedEvent, nullptr, "Start.wav", { UFileSelector::cancelClickedEvent } },
        { UFileSelector::okClickedEvent, nullptr, "Browsed.wav", { UFileSelector::okClickedEvent } },
        { UFileSelector::okClickedEvent, typed.get(), "Typed.wav", { UFileSelector::okClickedEvent } },
        { "SomethingElse", nullptr, "Typed.wav", {} },
    };
    for (const Step& step : steps) {
        broadcast->heard.clear();
        FSharedHolder<FMessage> message(
            step.path != nullptr ? selectorMessage(step.event, UFileSelector::selectedPathAttribute, step.path)
                                 : selectorMessage(step.event));
        EXPECT_EQ(view->handleMessage(message.get()), 1) << step.event;
        EXPECT_STREQ(exporter->getExportPath().getNameText().getChars(), step.exportName.c_str()) << step.event;
        EXPECT_EQ(broadcast->heard, step.engineHeard) << step.event;
    }
    EXPECT_EQ(view->getReportedPath(), typed.get());
    FSharedHolder<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(view->handleMessage(other.get()), 0) << "other messages are the view's own";
}

// The program's file selector answering as the user would: the type entry, then the name.
class ScriptedSelector : public UFileSelectorDialog {
public:
    bool ask(UFileSelector& selector, Answer& answer) override {
        shownView = selector.getAddedView();
        for (int i = 0; i < selector.getFilter().getCount(); ++i) {
            const FFileType* type = selector.getFilter().getType(i);
            if (type != nullptr && type->getDescriptionText() == typeName.c_str()) answer.entry = i;
        }
        selector.entryChosen(answer.entry);
        answer.folder = folder;
        answer.names = { name };
        return !cancel;
    }

    std::string typeName;
    std::string folder;
    std::string name;
    bool cancel { false };
    UView* shownView { nullptr };
};

class SelectorHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 1.0; }
    double rightLocator() const override { return 2.0; }
    double projectSampleRate() const override { return 48000.0; }
    double engineSampleRate() const override { return 48000.0; }
};

TEST_F(AudioExportViewTest, TheFileSelectorsTypeNamesTheEngineAndItsViewIsShownBelowIt) {
    ScriptedSelector selector;
    UFileSelector::setDialog(&selector);
    SelectorHost host;
    CmLinkedList types;
    types.add(const_cast<FFileType*>(broadcast->getFileType()));
    types.add(const_cast<FFileType*>(wave->getFileType()));
    selector.folder = folder.getPath();
    selector.name = "Mix";
    const struct {
        const char* typeName;
        CoderEngine* engine;
    } cases[] { { "Wave File", wave.get() }, { "Broadcast Wave File", broadcast.get() } };
    for (const auto& c : cases) {
        selector.typeName = c.typeName;
        FSharedHolder<PAudioExportView> view(exporter->createView());
        FSharedHolder<FNPath> proposed(new FNPath(exporter->getExportPath()));
        FSharedHolder<FNPath> chosen(host.choosePath(PAudioExport::dialogTitle, &types, 0, proposed.get(), view.get()));
        ASSERT_TRUE(chosen) << c.typeName;
        EXPECT_EQ(selector.shownView, view.get());
        EXPECT_EQ(exporter->getCurrentEngine(), c.engine) << c.typeName;
        EXPECT_STREQ(chosen->getNameText().getChars(), "Mix.wav");
        EXPECT_STREQ(chosen->getFileType().getDescriptionText().getChars(), c.typeName);
        EXPECT_STREQ(exporter->getExportPath().getNameText().getChars(), "Mix.wav") << "OK copied the path";
    }
    selector.cancel = true;
    FSharedHolder<PAudioExportView> view(exporter->createView());
    FSharedHolder<FNPath> proposed(new FNPath(exporter->getExportPath()));
    EXPECT_EQ(host.choosePath(PAudioExport::dialogTitle, &types, 0, proposed.get(), view.get()), nullptr);
    types.removeAll();
    UFileSelector::setDialog(nullptr);
}

}  // namespace
