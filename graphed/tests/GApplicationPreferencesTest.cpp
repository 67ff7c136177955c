// The editor application's standard preferences over the program's settings,
// the maximum undo value, switching auto save, and the start-up action by
// window mode, Ctrl and a document from the command line, on the headless
// window system with its virtual clock.

#include "graphed/GApplication.h"
#include "graphed/GDocument.h"
#include "graphed/GMaxUndoValue.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GRecentDocumentPaths.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "graphed/GActionProcessorBase.h"
#include "gui/application/UController.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UStringListValue.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "storage/UTranslator.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t second { 1000 * win::HeadlessBackend::millisecond };

// Records what the start-up asks for instead of showing dialogs; any path of
// the document type opens a document.
class StartingApplication : public GApplication {
public:
    StartingApplication(int noMdi) : GApplication(noMdi, "Editor") { }

    GDocument* newDocument(int kind) override {
        calls.push_back("new " + std::to_string(kind));
        return nullptr;
    }
    GDocument* openDocumentPath(FNPath* path, bool) override {
        calls.push_back(path ? "open " + std::string(path->getNameText().getChars()) : "open dialog");
        return nullptr;
    }
    void showOpenOptions() override { calls.push_back("options"); }
    const FFileType* getDocumentFileType() override { return &type; }
    bool openDocument(FNPath* path) override {
        calls.push_back("command line");
        // The document joins the application's list as it is made.
        new GDocument;
        return path != nullptr;
    }
    int handleMessage(FMessage* message) override {
        if (message->isId(UController::idleTickMessage)) ++idleMessages;
        return GApplication::handleMessage(message);
    }

    std::vector<std::string> calls;
    int idleMessages { 0 };
    FFileType type { "Project", nullptr, "tvx" };
};

class GApplicationPreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        start(0);
        savedMaximumUndo = GActionProcessorBase::getMaximumUndo();
    }

    void TearDown() override {
        GActionProcessorBase::setMaximumUndo(savedMaximumUndo);
        stop();
        UApplication::setCommandLine("");
        RegistryStore::install(std::move(savedRegistry));
    }

    void start(int noMdi) {
        auto headless = std::make_unique<win::HeadlessBackend>();
        backend = headless.get();
        system = std::make_unique<win::WindowSystem>(std::move(headless));
        application = new StartingApplication(noMdi);
        application->getController()->setApplication(application);
        FDefaultPool::getGlobal()->clear();
        GApplication::registerApplicationDefaults();
        GRecentDocumentPaths::get()->removeAll();
    }

    void stop() {
        for (GDocument* document : std::vector<GDocument*>(application->getDocuments())) document->release();
        GRecentDocumentPaths::get()->removeAll();
        application->release();
        system.reset();
    }

    GPreferenceValue* preference(const char* page, const char* title) const {
        const char* const path[] = { "User Interface", page, title, nullptr };
        const char* const shortPath[] = { "User Interface", title, nullptr };
        CmObject* found = application->getPreferenceManager()->getPreference(page ? path : shortPath);
        return found && found->isKindOf("GPreferenceValue") ? static_cast<GPreferenceValue*>(found) : nullptr;
    }

    std::int32_t stored(const char* key) const {
        std::int32_t value = -12345;
        FDefaultPool::getGlobal()->readInt(GApplication::defaultsSection, key, value);
        return value;
    }

    std::unique_ptr<RegistryStore> savedRegistry;
    win::HeadlessBackend* backend { nullptr };
    std::unique_ptr<win::WindowSystem> system;
    StartingApplication* application { nullptr };
    int savedMaximumUndo { -1 };
};

}  // namespace

TEST_F(GApplicationPreferencesTest, MaximumUndoReadsInfinityForItsMaximum) {
    struct Case {
        const char* typed;
        int value;
        const char* text;
    };
    const Case cases[] = { { "oo", 100000, "oo" }, { "x", 100000, "oo" }, { "", 100000, "oo" },
                           { "250", 250, "250" },  { "0", 1, "1" },       { "99999", 99999, "99999" } };
    for (const Case& c : cases) {
        GMaxUndoValue value;
        value.setValue(7);
        value.fromString(c.typed);
        CmText text;
        value.toString(text);
        EXPECT_EQ(value.getValue(), c.value) << c.typed;
        EXPECT_STREQ(text.getChars(), c.text) << c.typed;
    }
}

TEST_F(GApplicationPreferencesTest, StandardPreferencesAreRegisteredAndStored) {
    GActionProcessorBase::setMaximumUndo(-1);
    EXPECT_TRUE(application->addStandardPreferences(GApplication::allStandardPreferences));
    EXPECT_EQ(application->getController()->getDragDelay(), GApplication::standardDragDelay);
    const char* const interfacePath[] = { "User Interface", nullptr };
    GTreeEntry* page = application->getPreferenceManager()->findPage(interfacePath, false);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(preference("Controls", "Knob Mode"), nullptr);
    ASSERT_NE(preference("Controls", "Slider Mode"), nullptr);
    ASSERT_NE(preference("Editing", "Drag Delay"), nullptr);
    EXPECT_STREQ(preference("Editing", "Drag Delay")->getUnit().getChars(), "ms");
    for (const char* title : { "Show Tips", "Maximum Undo", "Auto Save", "Auto Save Interval", "On Startup" })
        EXPECT_NE(preference(nullptr, title), nullptr) << title;
    EXPECT_STREQ(preference(nullptr, "Auto Save")->getGroup().getChars(), "autoSave");
    // The stored values a first run starts from.
    EXPECT_EQ(stored("Knob Mode"), 0);
    EXPECT_EQ(stored("Slider Mode"), 0);
    EXPECT_EQ(stored("Show Tips"), 1);
    EXPECT_EQ(stored("Drag Delay"), 200);
    EXPECT_EQ(stored("Maximum Undo"), 100000);
    // MDI mode offers Do Nothing first.
    const auto* list = static_cast<UStringListValue*>(preference(nullptr, "On Startup")->getLiveValue());
    ASSERT_EQ(list->getItemCount(), 6);
    EXPECT_STREQ(list->getItemAt(0)->getChars(), "Do Nothing");
}

TEST_F(GApplicationPreferencesTest, UnlimitedUndoIsStoredAsItsMaximumAndAppliedAsMinusOne) {
    GActionProcessorBase::setMaximumUndo(20);
    application->addStandardPreferences(GApplication::maximumUndoPreference);
    GPreferenceValue* undo = preference(nullptr, "Maximum Undo");
    ASSERT_NE(undo, nullptr);
    FSharedHolder<UView> editor(undo->createEditor(URect(0, 0, 300, 20)));
    undo->getEditorValue()->fromString("oo");
    undo->applyEditor(nullptr);
    EXPECT_EQ(GActionProcessorBase::getMaximumUndo(), -1);
    application->getPreferenceManager()->saveAll();
    EXPECT_EQ(stored("Maximum Undo"), 100000);
    undo->getEditorValue()->fromString("99999");
    undo->applyEditor(nullptr);
    EXPECT_EQ(GActionProcessorBase::getMaximumUndo(), 99999);
    // A stored 100000 read back at start is unlimited too.
    FDefaultPool::getGlobal()->setInt(GApplication::defaultsSection, "Maximum Undo", 100000);
    application->getPreferenceManager()->loadAll();
    EXPECT_EQ(GActionProcessorBase::getMaximumUndo(), -1);
}

TEST_F(GApplicationPreferencesTest, AutoSaveIntervalIsEditedInWholeMinutes) {
    application->setAutoSaveInterval(90000);
    application->addStandardPreferences(GApplication::autoSavePreferences);
    GPreferenceValue* interval = preference(nullptr, "Auto Save Interval");
    ASSERT_NE(interval, nullptr);
    FSharedHolder<UView> editor(interval->createEditor(URect(0, 0, 300, 20)));
    ASSERT_TRUE(editor->isKindOf("UValueBox"));
    const auto* box = static_cast<const UValueBox*>(editor.get());
    CmText text;
    box->getText(text);
    EXPECT_STREQ(text.getChars(), "1");
    EXPECT_STREQ(box->getSecondText().getChars(), "min");
    interval->getEditorValue()->setValue(3);
    interval->applyEditor(nullptr);
    EXPECT_EQ(application->getAutoSaveInterval(), 180000);
}

TEST_F(GApplicationPreferencesTest, ShowTipsAndSliderModeReachTheirSettings) {
    application->addStandardPreferences(GApplication::showTipsPreference | GApplication::sliderModePreference);
    GPreferenceValue* tips = preference(nullptr, "Show Tips");
    FSharedHolder<UView> tipsEditor(tips->createEditor(URect(0, 0, 300, 20)));
    tips->getEditorValue()->setValue(0);
    tips->applyEditor(nullptr);
    EXPECT_FALSE(application->getController()->getTooltipsEnabled());
    GPreferenceValue* slider = preference("Controls", "Slider Mode");
    FSharedHolder<UView> sliderEditor(slider->createEditor(URect(0, 0, 300, 20)));
    slider->getEditorValue()->setValue(2);
    slider->applyEditor(nullptr);
    EXPECT_EQ(USlider::getMode(), 2);
}

TEST_F(GApplicationPreferencesTest, SwitchingAutoSaveOffAndOnRestartsTheInterval) {
    application->setAutoSave(false);
    backend->advance(5 * second);
    application->setAutoSave(true);
    const std::uint32_t first = application->getLastAutoSaveTime();
    EXPECT_EQ(first, application->getController()->getTickCount());
    application->getController()->onIdleTick();
    EXPECT_EQ(application->idleMessages, 1);
    backend->advance(7 * second);
    application->setAutoSave(false);
    application->getController()->onIdleTick();
    EXPECT_EQ(application->idleMessages, 1);
    backend->advance(3 * second);
    application->setAutoSave(true);
    EXPECT_EQ(application->getLastAutoSaveTime(), first + 10000);
    application->getController()->onIdleTick();
    EXPECT_EQ(application->idleMessages, 2);
    // Switching on again while on changes nothing.
    backend->advance(2 * second);
    application->setAutoSave(true);
    EXPECT_EQ(application->getLastAutoSaveTime(), first + 10000);
}

TEST_F(GApplicationPreferencesTest, StartupActionFollowsWindowModeCtrlAndTheCommandLine) {
    const testsupport::TemporaryFolder folder;
    const std::string document = folder.file("Song.tvx");
    std::ofstream(document) << "song";
    std::ofstream(folder.file("Last.tvx")) << "last";
    struct Case {
        int noMdi;
        // -1: the stored default of the mode.
        std::int32_t stored;
        bool ctrl;
        bool commandLine;
        const char* expected;
    };
    const Case cases[] = {
        { 0, -1, false, false, "" },
        { 1, -1, false, false, "options" },
        { 0, 1, false, false, "open Last.tvx" },
        { 1, 0, false, false, "open Last.tvx" },
        { 0, 2, false, false, "open default.tvx" },
        { 0, 3, false, false, "open dialog" },
        { 1, 2, false, false, "open dialog" },
        { 0, 4, false, false, "new 0" },
        { 0, 5, false, false, "options" },
        { 0, 1, true, false, "options" },
        { 1, 0, true, false, "options" },
        { 0, 1, true, true, "command line" },
        { 1, -1, false, true, "command line" },
    };
    for (const Case& c : cases) {
        stop();
        start(c.noMdi);
        if (c.stored >= 0) FDefaultPool::getGlobal()->setInt(GApplication::defaultsSection, "Startup Action", c.stored);
        FNPath last(folder.file("Last.tvx").c_str(), FNPath::fileKind);
        GRecentDocumentPaths::get()->addPath(&last);
        UApplication::setCommandLine(c.commandLine ? document.c_str() : "");
        if (c.ctrl) backend->pressKey(win::VK_CONTROL);
        application->startUp();
        std::string calls;
        for (const std::string& call : application->calls) calls += (calls.empty() ? "" : ", ") + call;
        EXPECT_EQ(calls, c.expected) << "mode " << c.noMdi << ", stored " << c.stored << ", ctrl " << c.ctrl;
    }
}

// Every text the standard preferences show, titles and choices, comes from the
// built-in table in French, German and Spanish.
TEST_F(GApplicationPreferencesTest, TheStandardTextsHaveTheirTranslations) {
    ASSERT_TRUE(application->addStandardPreferences(GApplication::allStandardPreferences));
    struct Shown {
        const char* page;
        const char* title;
        std::vector<const char*> choices;
    };
    const Shown shown[] = {
        { "Controls", "Knob Mode", { "Circular", "Relative Circular", "Linear" } },
        { "Controls", "Slider Mode", { "Jump", "Touch", "Ramp" } },
        { "Editing", "Drag Delay", {} },
        { nullptr, "Show Tips", {} },
        { nullptr, "Maximum Undo", {} },
        { nullptr, "Auto Save", {} },
        { nullptr, "Auto Save Interval", {} },
        { nullptr,
          "On Startup",
          { "Do Nothing", "Open Last Project", "Open Default Project", "Show Open Dialog", "Show Template Dialog",
            "Show Open Options Dialog" } },
    };
    // The table is what the pages show, so a new text cannot go untranslated unseen.
    std::vector<const char*> texts { "User Interface", "Controls", "Editing" };
    for (const Shown& each : shown) {
        GPreferenceValue* found = preference(each.page, each.title);
        ASSERT_NE(found, nullptr) << each.title;
        texts.push_back(each.title);
        if (each.choices.empty()) continue;
        const auto* list = static_cast<UStringListValue*>(found->getLiveValue());
        ASSERT_EQ(list->getItemCount(), static_cast<int>(each.choices.size())) << each.title;
        for (std::size_t i = 0; i < each.choices.size(); ++i) {
            EXPECT_STREQ(list->getItemAt(static_cast<int>(i))->getChars(), each.choices[i]);
            texts.push_back(each.choices[i]);
        }
    }
    // The words these languages share with English.
    const std::vector<std::pair<std::string, std::string>> alike { { "de", "Linear" }, { "es", "Circular" } };
    for (const char* language : { "fr", "de", "es" }) {
        UTranslator translator;
        translator.setLanguageCode(language);
        ASSERT_TRUE(translator.loadResource(UTranslator::builtInTableId));
        for (const char* text : texts) {
            if (std::find(alike.begin(), alike.end(), std::pair<std::string, std::string>(language, text)) !=
                alike.end())
                continue;
            EXPECT_STRNE(translator.translate(text), text) << language << ": " << text;
        }
    }
}
