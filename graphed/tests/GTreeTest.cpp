#include "graphed/tests/TreeModel.h"

#include "collect/FMemoryStream.h"
#include "collect/FPath.h"
#include "collect/FStreamArchive.h"
#include "graphed/GContainerTree.h"
#include "graphed/GTreeIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<char> bytesOf(const GTree* tree) {
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        archive.writeObject(tree, false);
    }
    return std::vector<char>(stream.getData(), stream.getData() + stream.getLength());
}

FSharedHolder<GTree> treeFrom(std::vector<char> bytes) {
    FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    FStreamArchive archive(&stream, false);
    return FSharedHolder<GTree>(static_cast<GTree*>(archive.readObject("GTree", false)));
}

// The titles of a walk.
std::vector<std::string> walked(GTreeIterator& walk, bool backwards) {
    std::vector<std::string> titles;
    while (!walk.isDone()) {
        GTreeEntry* entry = backwards ? walk.previous() : walk.next();
        titles.push_back(entry->getObject() ? NodeInformer::nameOf(entry->getObject())
                                            : entry->getOwnTitle()->getChars());
    }
    return titles;
}

using Titles = std::vector<std::string>;

TEST(GTreeTest, SortedChildrenGroupObjectsBeforeFoldersAndKeepEqualKeysInOrder) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, GTree::sortedFlag));
    auto* informer = new NodeInformer(tree.get());
    informer->model["Drums"] = {};
    GTreeEntry* root = tree->getRoot();
    tree->addFolder(root, "m");
    GTreeEntry* fixed = tree->addFolder(root, "zFixed");
    fixed->setFlag(GTreeEntry::movableFlag, false);
    root->resortChild(tree.get(), fixed);
    tree->addFolder(root, "b");
    for (const char* name : { "beta", "Alpha", "Drums", "alpha" })
        tree->addEntry(root, informer->object(name), nullptr);
    EXPECT_EQ(childTitles(tree.get(), root), (Titles { "Drums", "Alpha", "alpha", "beta", "zFixed", "b", "m" }));

    root->setSortState(-1);
    tree->sortAll();
    EXPECT_EQ(childTitles(tree.get(), root), (Titles { "Drums", "beta", "Alpha", "alpha", "zFixed", "m", "b" }))
        << "descending reverses the comparison, not the grouping";
    root->reverseChildren();
    EXPECT_EQ(root->getSortState(), 1);
    EXPECT_EQ(childTitles(tree.get(), root), (Titles { "b", "m", "zFixed", "alpha", "Alpha", "beta", "Drums" }));

    // An entry equal to the first child goes after it, not to the head.
    GTreeEntry* kit = tree->addFolder(root, "Kit");
    for (const char* name : { "beta", "Alpha", "alpha" }) tree->addEntry(kit, informer->object(name), nullptr);
    EXPECT_EQ(kit->getChildAt(0)->getObject(), informer->object("Alpha"));
    EXPECT_EQ(kit->getChildAt(1)->getObject(), informer->object("alpha"));
    informer->release();
}

TEST(GTreeTest, ManyChildrenSortStablyWithTheTreesOrder) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, GTree::sortedFlag));
    auto* informer = new NodeInformer(tree.get());
    GTreeEntry* root = tree->getRoot();
    // Ten entries for each of ten objects: equal keys, told apart by the entries.
    std::vector<GTreeEntry*> added;
    for (int i = 0; i < 100; ++i)
        added.push_back(tree->addEntry(root, informer->object("n" + std::to_string(i % 10)), nullptr));
    root->setSortState(-1);
    root->sortChildren(tree.get());
    std::vector<GTreeEntry*> order;
    for (GTreeEntry* child = root->getFirstChild(); child; child = child->getNextSibling()) order.push_back(child);
    std::vector<GTreeEntry*> expected = added;
    std::stable_sort(expected.begin(), expected.end(), [](const GTreeEntry* a, const GTreeEntry* b) {
        return NodeInformer::nameOf(a->getObject()) > NodeInformer::nameOf(b->getObject());
    });
    EXPECT_EQ(order, expected);
    informer->release();
}

TEST(GTreeTest, EntriesAreFilledFromTheInformerOnlyWhenOpened) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    informer->model["Drums"] = { "Kick", "Snare" };
    informer->model["Empty"] = {};
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* drums = tree->addEntry(root, informer->object("Drums"), nullptr);
    GTreeEntry* empty = tree->addEntry(root, informer->object("Empty"), nullptr);
    GTreeEntry* leaf = tree->addEntry(root, informer->object("Leaf"), nullptr);
    EXPECT_EQ(informer->listed, 0);
    EXPECT_FALSE(leaf->isFolder());

    EXPECT_FALSE(tree->setExpanded(empty, true));
    EXPECT_TRUE(empty->hasFlag(GTreeEntry::filledFlag)) << "marked filled though nothing came";
    EXPECT_FALSE(empty->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_FALSE(tree->hasChildren(empty, false));
    EXPECT_FALSE(tree->setExpanded(empty, true));
    EXPECT_EQ(informer->listed, 1) << "a filled entry is not asked again";
    EXPECT_FALSE(tree->setExpanded(leaf, true));
    EXPECT_EQ(informer->listed, 1) << "an entry that may have no children never fills";

    EXPECT_TRUE(tree->hasChildren(drums, false));
    EXPECT_EQ(childTitles(tree.get(), drums), (Titles { "Kick", "Snare" }));
    EXPECT_FALSE(tree->hasChildren(drums, true)) << "no child is a folder";
    EXPECT_TRUE(tree->setExpanded(drums, true));
    informer->model["Drums"] = { "Kick", "Snare", "Hat" };
    EXPECT_TRUE(tree->refreshEntry(drums));
    EXPECT_EQ(childTitles(tree.get(), drums), (Titles { "Kick", "Snare", "Hat" }));
    EXPECT_TRUE(drums->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(tree->indexOfObject(informer->object("Hat"), GTreeIterator::wholeTree), 4);
    EXPECT_EQ(tree->findParentEntry(informer->object("Snare")), drums);
    CmText path;
    EXPECT_TRUE(tree->getPathText(drums->getLastChild(), path));
    EXPECT_EQ(path, "Root/Drums/Hat");

    tree->dropFilledChildren();
    EXPECT_FALSE(drums->hasChildren());
    EXPECT_FALSE(drums->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_FALSE(drums->hasFlag(GTreeEntry::filledFlag));
    informer->release();
}

TEST(GTreeTest, MovesThatWouldBreakTheTreeAreRefused) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* a = tree->addFolder(root, "A");
    GTreeEntry* inner = tree->addFolder(a, "A1");
    GTreeEntry* closed = tree->addFolder(root, "Closed");
    closed->setFlag(GTreeEntry::acceptsFlag, false);
    EXPECT_FALSE(tree->canMove(a, inner)) << "into its own descendant";
    EXPECT_FALSE(tree->canMove(inner, a)) << "into its present parent";
    EXPECT_FALSE(tree->canMove(inner, closed)) << "into an entry that accepts nothing";
    EXPECT_FALSE(tree->canMove(root, a));
    EXPECT_FALSE(tree->canMove(a, a));
    EXPECT_TRUE(tree->canMove(inner, root));
    EXPECT_FALSE(tree->moveEntry(a, inner));
    EXPECT_EQ(inner->getParent(), a);
    EXPECT_EQ(tree->countEntries(GTreeIterator::wholeTree), 4);
    inner->setFlag(GTreeEntry::movableFlag, false);
    EXPECT_FALSE(tree->canMove(inner, root));
    EXPECT_FALSE(tree->canDrag(inner, false));
    EXPECT_FALSE(tree->canDrag(root, false));
    EXPECT_TRUE(tree->canDrag(a, false));

    EXPECT_FALSE(tree->removeEntries({ inner, closed })) << "entries of different parents";
    EXPECT_EQ(tree->countEntries(GTreeIterator::wholeTree), 4);
    EXPECT_FALSE(tree->removeEntry(root));

    auto* informer = new NodeInformer(tree.get(), GTreeInformer::noMovesFlag);
    EXPECT_FALSE(tree->canDrag(a, false)) << "with an informer, a child that may not be dragged holds its parent";
    inner->setFlag(GTreeEntry::movableFlag, true);
    EXPECT_FALSE(tree->canMove(inner, root)) << "the informer forbids moves";
    informer->release();
}

TEST(GTreeTest, TheInformerDecidesForEntriesOfItsModel) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    informer->model["Pool"] = { "Take 1", "Take 2" };
    GTreeEntry* pool = tree->addEntry(tree->getRoot(), informer->object("Pool"), nullptr);
    GTreeEntry* bin = tree->addEntry(tree->getRoot(), informer->object("Bin"), nullptr);
    bin->setFlag(GTreeEntry::mayHaveChildrenFlag, true);
    tree->setExpanded(pool, true);
    GTreeEntry* take = pool->getFirstChild();
    informer->allowRemove = false;
    EXPECT_FALSE(tree->removeEntry(take));
    informer->allowMove = false;
    EXPECT_FALSE(tree->moveEntry(take, bin));
    EXPECT_EQ(take->getParent(), pool);
    informer->allowMove = true;
    EXPECT_TRUE(tree->moveEntry(take, bin));
    EXPECT_EQ(bin->getFirstChild(), take);
    informer->allowRemove = true;
    EXPECT_TRUE(tree->removeEntries({ pool->getFirstChild() }));
    EXPECT_FALSE(pool->hasChildren());
    informer->release();
}

TEST(GTreeTest, IteratorsFollowTheirMode) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* open = tree->addFolder(root, "Open");
    tree->addEntry(open, informer->object("One"), nullptr);
    GTreeEntry* closed = tree->addFolder(open, "Closed");
    tree->addEntry(closed, informer->object("Two"), nullptr);
    tree->addEntry(root, informer->object("Three"), nullptr);
    open->setFlag(GTreeEntry::expandedFlag, true);

    GTreeIterator whole(tree.get(), GTreeIterator::wholeTree);
    EXPECT_EQ(walked(whole, false), (Titles { "Root", "Open", "One", "Closed", "Two", "Three" }));
    EXPECT_EQ(tree->indexOfEntry(root, GTreeIterator::wholeTree), 0);
    whole.last();
    EXPECT_EQ(walked(whole, true), (Titles { "Three", "Two", "Closed", "One", "Open", "Root" }));
    EXPECT_EQ(tree->countEntries(GTreeIterator::objectEntries), 3);
    EXPECT_EQ(NodeInformer::nameOf(tree->getObjectAt(1, GTreeIterator::objectEntries)), "Two");
    EXPECT_EQ(tree->getObjectAt(3, GTreeIterator::objectEntries), nullptr);

    informer->hidden = { "Three" };
    GTreeIterator rows(tree.get(), root, GTreeIterator::viewerRows);
    EXPECT_EQ(walked(rows, false), (Titles { "Open", "One", "Closed" }));
    rows.last();
    EXPECT_EQ(walked(rows, true), (Titles { "Closed", "One", "Open" }));
    GTreeIterator folders(tree.get(), root, GTreeIterator::viewerFolders);
    EXPECT_EQ(walked(folders, false), (Titles { "Open", "Closed" }));
    GTreeIterator depth(tree.get(), GTreeIterator::wholeTree);
    while (!depth.isDone() && depth.current() != closed->getFirstChild()) depth.next();
    EXPECT_EQ(depth.getDepth(), 3);
    EXPECT_EQ(depth.getParentEntry(), closed);

    GTreeIterator flat(tree.get(), root, GTreeIterator::anyEntry);
    EXPECT_EQ(walked(flat, false), (Titles { "Open", "Three" })) << "without descending no child is reached";
    flat.last();
    EXPECT_EQ(walked(flat, true), (Titles { "Three", "Open" }));
    GTreeIterator rootOnly(tree.get(), GTreeIterator::anyEntry);
    EXPECT_EQ(walked(rootOnly, false), (Titles { "Root" }));
    informer->release();
}

TEST(GTreeTest, AStoredTreeKeepsItsOwnEntriesAndFillsTheModelsAgainWhenOpened) {
    FSharedHolder<GTree> tree(new GTree("Library", nullptr, 0));
    auto* informer = new NodeInformer(tree.get());
    informer->model["Media"] = { "Take 1", "Take 2" };
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* media = tree->addEntry(root, informer->object("Media"), nullptr);
    GTreeEntry* favourites = tree->addFolder(root, "Favourites");
    tree->addFolder(favourites, "Drums");
    tree->setExpanded(media, true);
    tree->setExpanded(favourites, true);
    EXPECT_TRUE(tree->isChanged());
    const std::vector<char> bytes = bytesOf(tree.get());
    EXPECT_FALSE(tree->isChanged()) << "storing clears the changed mark";
    informer->release();

    FSharedHolder<GTree> read = treeFrom(bytes);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->isChanged());
    GTreeEntry* readMedia = read->getRoot()->getFirstChild();
    ASSERT_NE(readMedia, nullptr);
    EXPECT_FALSE(readMedia->hasChildren()) << "mirrored entries are not stored";
    EXPECT_FALSE(readMedia->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(*read->getRoot()->getOwnTitle(), "Library");
    GTreeEntry* readFavourites = readMedia->getNextSibling();
    EXPECT_EQ(*readFavourites->getOwnTitle(), "Favourites");
    EXPECT_TRUE(readFavourites->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(*readFavourites->getFirstChild()->getOwnTitle(), "Drums");

    auto* again = new NodeInformer(read.get());
    again->model["Media"] = { "Take 1", "Take 2", "Take 3" };
    EXPECT_TRUE(read->setExpanded(readMedia, true));
    EXPECT_EQ(childTitles(read.get(), readMedia), (Titles { "Take 1", "Take 2", "Take 3" }));
    again->release();
    EXPECT_FALSE(readMedia->hasChildren()) << "an informer that goes takes its entries with it";
}

// A tree's owner may bind its entries' objects to one class while the tree is
// read; without a binding every stored class reads as before.
TEST(GTreeTest, AnEntryObjectOfAClassTheOwnerDoesNotAllowFailsTheRead) {
    struct Case {
        const char* binding;
        bool withPath;
        bool reads;
    };
    const Case cases[] = {
        { nullptr, true, true },
        { "GModel", false, true },
        { "GModel", true, false },
        { "FShared", true, true },
    };
    for (const Case& c : cases) {
        FSharedHolder<GTree> tree(new GTree("Root", nullptr, GTree::retainObjectsFlag));
        FSharedHolder<GModel> model(new GModel("Take"));
        FSharedHolder<FPath> path(new FPath("/take.wav"));
        GTreeEntry* folder = tree->addFolder(tree->getRoot(), "Folder");
        tree->addEntry(folder, model.get(), nullptr);
        if (c.withPath) tree->addEntry(folder, path.get(), nullptr);
        const std::vector<char> bytes = bytesOf(tree.get());
        const GTree::EntryObjectClassScope binding(c.binding);
        FSharedHolder<GTree> read = treeFrom(bytes);
        const char* what = c.binding ? c.binding : "(any)";
        ASSERT_EQ(static_cast<bool>(read), c.reads) << what << " " << c.withPath;
        if (read) {
            EXPECT_EQ(read->getRoot()->getFirstChild()->countObjectChildren(false), c.withPath ? 2 : 1) << what;
        }
    }
}

TEST(GTreeTest, ADamagedChildCountIsRefusedAndLeavesNothingBehind) {
    FSharedHolder<GTree> tree(new GContainerTree("Root", nullptr, 0));
    tree->addFolder(tree->getRoot(), "Only");
    std::vector<char> bytes = bytesOf(tree.get());
    // The root's contents: no object, its flags, one child.
    const char pattern[] { 0, 0, 0, 0, 0x60, 0x02, 1, 0, 0, 0 };
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, bytes.end());
    for (const std::int32_t damaged : { 0x7fffffff, -1 }) {
        std::memcpy(&*(at + 6), &damaged, sizeof damaged);
        EXPECT_FALSE(treeFrom(bytes)) << damaged;
    }
}

TEST(GTreeTest, AnEntryInUseSurvivesMoreThanASixteenBitCountOfReferences) {
    FSharedHolder<GTree> tree(new GTree("Root", nullptr, 0));
    GTreeEntry* entry = tree->addFolder(tree->getRoot(), "Busy");
    for (int i = 0; i < 70000; ++i) entry->retain();
    for (int i = 0; i < 70000; ++i) entry->release();
    EXPECT_EQ(entry->getRefCount(), 1);
    EXPECT_EQ(tree->getRoot()->getFirstChild(), entry);
    EXPECT_EQ(*entry->getOwnTitle(), "Busy");
}

}  // namespace
