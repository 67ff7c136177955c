// The "New Project" dialog on the headless window system: the templates of
// the program's folder under "Empty", other files left out, and OK or Cancel
// run modally with the user's press scripted.

#include "application/POpenTemplatePanel.h"

#include "application/PTemplateList.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TemplatePanelTest : public WindowTest {
protected:
    static UTextButton* button(UWindow* window, const char* title) {
        for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view))
            if (view->isKindOf("UTextButton") && view->getTitle() == title) return static_cast<UTextButton*>(view);
        return nullptr;
    }
    static std::vector<std::string> entries(const PTemplateList* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->getList()->getCount(); ++i) names.emplace_back(list->getList()->getString(i));
        return names;
    }
    void addTemplates(const std::vector<std::string>& names) {
        const std::string folder = PTemplateList::templateFolder();
        std::filesystem::create_directories(folder);
        for (const std::string& name : names) testsupport::writeFile(folder + "/" + name, "RIFF");
    }

    testsupport::TemporaryFolder data;
    testsupport::EnvironmentScope dataHome { "XDG_DATA_HOME", data.getPath().c_str() };
};

TEST_F(TemplatePanelTest, WithoutATemplateFolderOnlyEmptyIsListedAndSelected) {
    FSharedHolder<PTemplateList> list(new PTemplateList(URect(0, 0, 200, 200), true, true));
    EXPECT_EQ(entries(list.get()), std::vector<std::string> { "Empty" });
    EXPECT_EQ(list->getList()->getSelection(), 0);
    EXPECT_EQ(list->getSelectedTemplate(), nullptr) << "Empty means no template";
}

TEST_F(TemplatePanelTest, OnlyProjectFilesAreListedByTheirBaseNames) {
    addTemplates({ "Band.tpr", "Choir.tpr", "notes.txt", "Old.bak" });
    FSharedHolder<PTemplateList> list(new PTemplateList(URect(0, 0, 200, 200), true, true));
    std::vector<std::string> names = entries(list.get());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Empty");
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Empty", "Band", "Choir" }));
    for (int i = 0; i < list->getList()->getCount(); ++i)
        if (std::string(list->getList()->getString(i)) == "Choir") list->getList()->setSelection(i);
    FSharedHolder<FNPath> chosen(list->getSelectedTemplate());
    ASSERT_NE(chosen.get(), nullptr);
    EXPECT_EQ(chosen->fullPath(), CmText((PTemplateList::templateFolder() + "/Choir").c_str()));
}

TEST_F(TemplatePanelTest, OkChoosesAndCancelLeavesThePanelCancelled) {
    addTemplates({ "Band.tpr" });
    struct Case {
        const char* pressed;
        bool cancelled;
    };
    for (const Case& entry : { Case { "OK", false }, Case { "Cancel", true } }) {
        FSharedHolder<POpenTemplatePanel> panel(new POpenTemplatePanel);
        EXPECT_EQ(panel->getTitle(), "New Project");
        ModalScript script(controller, [&](UWindow* front) {
            auto* shown = static_cast<POpenTemplatePanel*>(front);
            shown->getTemplateList()->getList()->setSelection(1);
            button(shown, entry.pressed)->getValueObject()->userSetValue(1);
        });
        panel->run();
        EXPECT_EQ(panel->isCancelled(), entry.cancelled) << entry.pressed;
        FSharedHolder<FNPath> chosen(panel->getSelectedTemplate());
        ASSERT_NE(chosen.get(), nullptr);
        EXPECT_EQ(chosen->getNameText(), CmText("Band"));
    }
}

}  // namespace
