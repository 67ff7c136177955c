#include "graphed/tests/TreeModel.h"

#include "collect/CmLinkedList.h"
#include "graphed/GTreeInformerView.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UGrayScheme.h"
#include "gui/drawing/UScheme.h"
#include "testsupport/gui/WindowFixture.h"

#include <string>
#include <vector>

namespace {

// A viewer that records the entry news it hears, with the entry's flags at that moment.
class RecordingTreeView : public GTreeInformerView {
public:
    CmContainer* getSelection() override { return &selection; }
    UWindow* getViewWindow() const override { return window; }
    void entryUpdated(GTreeEntry* entry, FChangeMessage message) override {
        heard.push_back({ entry, message, entry->getFlags() });
    }

    struct Heard {
        GTreeEntry* entry;
        FChangeMessage message;
        std::uint16_t flags;
    };
    CmLinkedList selection;
    UWindow* window { nullptr };
    std::vector<Heard> heard;
};

TEST(GTreeInformerTest, EntriesCompareByTheirModelsNamesWithoutCase) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* beta = tree->addEntry(root, informer->object("beta"), nullptr);
    GTreeEntry* alpha = tree->addEntry(root, informer->object("Alpha"), nullptr);
    GTreeEntry* upper = tree->addEntry(root, informer->object("BETA"), nullptr);
    FSharedHolder<FShared> plain(new FShared);
    GTreeEntry* nameless = tree->addEntry(root, plain.get(), nullptr);
    EXPECT_GT(informer->compareEntries(beta, alpha), 0);
    EXPECT_EQ(informer->compareEntries(beta, upper), 0);
    EXPECT_LT(informer->compareEntries(nameless, alpha), 0) << "an object that is no model compares as the empty text";
    CmText title("kept");
    EXPECT_FALSE(informer->getTitle(plain.get(), title));
    FSharedHolder<GModel> unnamed(new GModel);
    EXPECT_TRUE(informer->getTitle(unnamed.get(), title));
    EXPECT_EQ(title, "");
    UBitmap* icon = nullptr;
    EXPECT_FALSE(informer->getIcon(unnamed.get(), false, icon)) << "a model without an icon of its own";
    informer->release();
}

TEST(GTreeInformerTest, AnInformerWithoutTreeAnswersItsDefaultsAndGoesQuietly) {
    auto* informer = new GTreeInformer;
    CmLinkedList objects;
    bool invert = false;
    EXPECT_FALSE(informer->listChildren(nullptr, objects, invert));
    EXPECT_EQ(informer->hasChildrenHint(nullptr, false), -1);
    EXPECT_TRUE(informer->removeObjects(objects, nullptr));
    EXPECT_EQ(informer->deleteEntries(objects), 0);
    EXPECT_EQ(informer->newEntryObject(nullptr), nullptr);
    CmLinkedList source;
    FSharedHolder<FShared> element(new FShared);
    source.add(element.get());
    EXPECT_TRUE(informer->collectDroppedObjects(source, objects));
    EXPECT_EQ(objects.getCount(), 1);
    EXPECT_EQ(informer->getView(-1), nullptr);
    EXPECT_EQ(informer->getView(0), nullptr);
    informer->release();
}

TEST(GTreeInformerTest, TheSelectionIsCollectedInTreeOrderEachEntryOnce) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    GTreeEntry* first = tree->addFolder(tree->getRoot(), "First");
    GTreeEntry* second = tree->addFolder(tree->getRoot(), "Second");
    RecordingTreeView left;
    RecordingTreeView right;
    informer->addView(&left);
    informer->addView(&right);
    EXPECT_EQ(informer->getView(1), &right);
    EXPECT_EQ(informer->getView(2), nullptr);
    left.selection.add(second);
    left.selection.add(first);
    right.selection.add(second);
    GModel* loose = informer->object("Loose");
    right.selection.add(loose);
    CmLinkedList entries;
    EXPECT_TRUE(tree->collectSelectedEntries(entries));
    ASSERT_EQ(entries.getCount(), 2);
    EXPECT_EQ(entries.at(0), first);
    EXPECT_EQ(entries.at(1), second);
    EXPECT_FALSE(informer->collectSelection(entries, false, nullptr)) << "nothing new";
    CmLinkedList objects;
    EXPECT_TRUE(informer->collectSelection(objects, true, &right));
    ASSERT_EQ(objects.getCount(), 1);
    EXPECT_EQ(objects.at(0), loose);
    informer->removeView(&left);
    informer->removeView(&right);
    informer->release();
}

class GTreeInformerWindowTest : public WindowTest { };

TEST_F(GTreeInformerWindowTest, AChangedEntryIsResortedAndItsViewersToldWhileItIsMarked) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, GTree::sortedFlag));
    auto* informer = new NodeInformer(tree.get());
    GTreeEntry* root = tree->getRoot();
    GModel* bass = informer->object("Bass");
    GTreeEntry* moving = tree->addEntry(root, bass, nullptr);
    tree->addEntry(root, informer->object("Drums"), nullptr);
    RecordingTreeView view;
    informer->addView(&view);
    FSharedHolder<GModel> stranger(new GModel("Stranger"));
    EXPECT_FALSE(informer->entryChanged(stranger.get(), true, false));
    EXPECT_TRUE(view.heard.empty());

    bass->setName("Vocals");
    EXPECT_FALSE(informer->entryChanged(bass, false, false));
    ASSERT_EQ(view.heard.size(), 1u);
    EXPECT_EQ(view.heard[0].entry, moving);
    EXPECT_TRUE(view.heard[0].flags & GTreeEntry::resortedFlag);
    EXPECT_FALSE(moving->hasFlag(GTreeEntry::resortedFlag));
    EXPECT_EQ(root->getLastChild(), moving);

    TestWindow* window = openWindow(URect(100, 100, 400, 300));
    view.window = window;
    window->setDrawingDeferred(true);
    EXPECT_TRUE(informer->entryChanged(moving, true, false));
    EXPECT_EQ(view.heard.back().message, GTreeInformerView::repaintMessage);
    EXPECT_FALSE(view.heard.back().flags & GTreeEntry::resortedFlag) << "in place already";
    EXPECT_TRUE(window->isUpdateDeferred()) << "a window deferred before stays deferred";
    window->setDrawingDeferred(false);
    EXPECT_TRUE(informer->entryChanged(moving, true, false));
    EXPECT_FALSE(window->isUpdateDeferred());
    informer->removeView(&view);
    informer->release();
}

TEST_F(GTreeInformerWindowTest, ARefreshToldToTheViewersFillsTheEntryAgain) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    informer->model["Pool"] = { "Take 1" };
    GTreeEntry* pool = tree->addEntry(tree->getRoot(), informer->object("Pool"), nullptr);
    tree->setExpanded(pool, true);
    RecordingTreeView view;
    informer->addView(&view);
    informer->model["Pool"] = { "Take 1", "Take 2" };
    EXPECT_FALSE(informer->entryChanged(pool, false, true));
    ASSERT_EQ(view.heard.size(), 2u);
    EXPECT_EQ(view.heard[0].message, 0);
    EXPECT_TRUE(view.heard[0].flags & GTreeEntry::refreshingFlag);
    EXPECT_EQ(view.heard[1].message, GTreeInformerView::refreshMessage);
    EXPECT_EQ(pool->countChildren(false), 2);
    informer->removeView(&view);
    informer->release();
}

TEST_F(GTreeInformerWindowTest, TheStyleTakesItsColoursFromTheScheme) {
    GTreeStyle style;
    EXPECT_TRUE(style.focusColor.equals(UColor(UColor::Named::red))) << "focus and selection share the highlight";
    EXPECT_TRUE(style.selectionColor.equals(UScheme::getCurrent()->getColor(GTreeStyle::selectionSchemeColor)));
    EXPECT_TRUE(style.getBrush().getColor().equals(UScheme::getCurrent()->getBrush(23).getColor()));
    EXPECT_TRUE(style.setBrushColor(UColor::Named::gray5).getColor().equals(UColor(UColor::Named::gray5)));
    GTreeStyle copy(style);
    EXPECT_NE(&copy.getBrush(), &style.getBrush()) << "a copy has a brush of its own";
    style.loadDefaults();
    EXPECT_TRUE(style.getBrush().getColor().equals(UScheme::getCurrent()->getBrush(23).getColor()));

    const UFont& shown = style.textStyleFont();
    EXPECT_EQ(shown.getSize(), UScheme::getCurrent()->getFont(GTreeStyle::textSchemeFont).getSize());
    GTreeStyle::treeHighlightText = true;
    EXPECT_EQ(&style.textStyleFont(), &shown);
    EXPECT_TRUE(shown.getColor().equals(style.selectedTextColor));
    GTreeStyle::treeHighlightText = false;

    UScheme* system = UScheme::getCurrent();
    FSharedHolder<UGrayScheme> gray(new UGrayScheme);
    gray->loadSystemColors();
    UScheme::setCurrent(gray.get());
    GTreeStyle grayStyle;
    EXPECT_TRUE(grayStyle.focusColor.equals(UColor(UColor::Named::lightBlue)));
    UScheme::setCurrent(system);
}

}  // namespace
