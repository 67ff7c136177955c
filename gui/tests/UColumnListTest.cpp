#include "testsupport/gui/WindowFixture.h"

#include "collect/CmBitSet.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"

#include <string>

namespace {

// The list flags each notification carried while it was delivered.
class ListWatcher : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        heard.push_back(static_cast<UColumnList*>(sender)->getFlags());
    }
    std::vector<std::uint16_t> heard;
};

FSharedHolder<UColumnList> makeList(std::uint16_t flags, std::initializer_list<int> widths) {
    FSharedHolder<UColumnList> list(new UColumnList(flags));
    int n = 0;
    for (int width : widths) list->addColumn(width, ("Column " + std::to_string(n++)).c_str(), -1, 0);
    return list;
}

std::string bytesOf(const CmObject* object) {
    FMemoryStream stream;
    stream.swap = 1;
    FStreamArchive writer(&stream, true);
    EXPECT_TRUE(writer.writeObject(object, false));
    return std::string(stream.getData(), stream.getLength());
}

CmObject* readBytes(const std::string& bytes, const char* className) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmObject* object = reader.readObject(className, false);
    EXPECT_EQ(reader.getError(), 0);
    return object;
}

// Marks the class entry of the name as stored by version 0.
void storeAsFirstVersion(std::string& bytes, const std::string& className) {
    const std::size_t at = bytes.find(className + '\0');
    ASSERT_NE(at, std::string::npos);
    bytes[at + className.size() + 1] = 0;
    bytes[at + className.size() + 2] = 0;
}

TEST(UColumnListTest, NewColumnsTakeTheListsFlagsLessTheExclusions) {
    struct Case {
        std::uint16_t listFlags;
        std::uint32_t exclusions;
        std::uint32_t columnFlags;
    };
    const Case cases[] {
        { 0x1F, 0x08, UColumn::movable | UColumn::visible | UColumn::hideable },
        { 0x1F, 0, UColumn::movable | UColumn::visible | UColumn::sortable | UColumn::hideable },
        { 0x1F, 0x11, UColumn::visible | UColumn::sortable },
        { 0x03, 0, UColumn::movable | UColumn::visible },
        { 0, 0, UColumn::visible },
    };
    for (const Case& c : cases) {
        UColumnList list(c.listFlags);
        ASSERT_TRUE(list.addColumn(10, "a", -1, 0));
        ASSERT_TRUE(list.addColumn(10, "b", -1, c.exclusions));
        EXPECT_EQ(list.getColumnAt(1)->getFlags(), c.columnFlags) << "list " << c.listFlags;
        EXPECT_EQ(list.getColumnAt(1)->getId(), 1);
    }
    UColumnList list(0);
    EXPECT_FALSE(list.addColumn(0, "narrow", -1, 0));
}

TEST(UColumnListTest, RangesAndPositionsCountOnlyVisibleColumns) {
    auto list = makeList(0x1F, { 100, 80, 120 });
    list->setColumnVisible(1, false);
    int left = 0;
    int right = 0;
    EXPECT_TRUE(list->getColumnRange(2, left, right));
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(100, 220));
    EXPECT_FALSE(list->getColumnRange(7, left, right));
    EXPECT_EQ(list->getTotalWidth(), 220);
    EXPECT_EQ(list->getVisibleColumnCount(), 2);
    EXPECT_EQ(list->getVisiblePosition(1), -1);
    EXPECT_EQ(list->getVisiblePosition(2), 1);
    EXPECT_EQ(list->getIdAtVisiblePosition(1), 2);
    EXPECT_EQ(list->getIdAtX(99), 0);
    EXPECT_EQ(list->getIdAtX(100), 2);
    EXPECT_EQ(list->getIdAtX(220), -1);
    EXPECT_EQ(list->findColumnByTitle("Column 2")->getId(), 2);
    CmBitSet visible;
    EXPECT_TRUE(list->getVisibility(visible));
    EXPECT_TRUE(visible.test(0) && !visible.test(1) && visible.test(2));
}

TEST(UColumnListTest, WidthsKeepTheirMinimum) {
    auto list = makeList(0x1F, { 100 });
    ListWatcher watcher;
    list->addDependent(&watcher);
    EXPECT_TRUE(list->setMinimumWidth(0, 40));
    EXPECT_TRUE(watcher.heard.empty()) << "the width was not below the new minimum";
    EXPECT_FALSE(list->setWidth(0, 39));
    EXPECT_TRUE(list->setWidth(0, 40));
    EXPECT_TRUE(list->setWidth(0, 40));
    EXPECT_EQ(watcher.heard.size(), 2u) << "an unchanged width is told too";
    EXPECT_TRUE(list->setMinimumWidth(0, 60));
    EXPECT_EQ(list->getColumnAt(0)->getWidth(), 60);
    EXPECT_FALSE(list->setWidth(9, 60));
    list->removeDependent(&watcher);
}

TEST(UColumnListTest, HidingTheSortColumnResetsItAndListenersSeeItOnce) {
    auto list = makeList(0x1F, { 50, 50, 50 });
    list->setSortColumn(2);
    ListWatcher watcher;
    list->addDependent(&watcher);
    list->setColumnVisible(2, false);
    EXPECT_EQ(list->getSortColumn(), 0);
    ASSERT_EQ(watcher.heard.size(), 1u);
    EXPECT_TRUE(watcher.heard[0] & UColumnList::sortColumnChanged);
    EXPECT_FALSE(list->getFlags() & UColumnList::sortColumnChanged) << "only during the notification";
    list->setColumnVisible(2, false);
    EXPECT_EQ(watcher.heard.size(), 1u) << "no change, no notice";
    list->removeDependent(&watcher);
}

TEST(UColumnListTest, ShowAndHideAllLeaveColumnsThatCannotHideVisible) {
    auto list = makeList(0x0F, { 50 });
    list->setFlag(UColumnList::columnsHideable, true);
    list->addColumn(50, "b", -1, 0);
    list->addColumn(50, "c", -1, 0);
    auto* header = new UColumnView(URect(0, 0, 200, 16), list.get(), nullptr);
    std::vector<UColumnView::MenuItem> items;
    EXPECT_EQ(header->fillContextMenu(items), UColumnView::menuFilled);
    std::vector<int> commands;
    for (const auto& item : items) commands.push_back(item.command);
    EXPECT_EQ(commands, (std::vector<int> { 103, 104, 0, 100, 101 }));
    EXPECT_EQ(items[2].title, "-");
    EXPECT_EQ(items[3].title, "Show All");
    EXPECT_EQ(header->menuCommand(UColumnView::hideAllCommand, nullptr), 1);
    EXPECT_EQ(list->getVisibleColumnCount(), 1);
    EXPECT_TRUE(list->getColumnAt(0)->isVisible()) << "made before the list's columns could hide";
    EXPECT_EQ(header->menuCommand(103, nullptr), 1);
    EXPECT_FALSE(list->getColumnAt(1)->isVisible()) << "without the menu entry a toggle changes nothing";
    const bool checked = false;
    EXPECT_EQ(header->menuCommand(103, &checked), 1);
    EXPECT_TRUE(list->getColumnAt(1)->isVisible());
    EXPECT_EQ(header->menuCommand(UColumnView::showAllCommand, nullptr), 1);
    EXPECT_EQ(list->getVisibleColumnCount(), 3);
    EXPECT_EQ(header->menuCommand(99, nullptr), 0);
    auto plain = makeList(0x03, { 50, 50 });
    header->setColumnList(plain.get());
    items.clear();
    EXPECT_EQ(header->fillContextMenu(items), UColumnView::menuEmpty);
    EXPECT_TRUE(items.empty());
    header->release();
}

TEST(UColumnListTest, TheStoredFormAndItsFirstVersionReadBack) {
    auto list = makeList(0x1F, { 100, 80 });
    list->setSortColumn(1);
    list->setFlag(UColumnList::sortDescending, true);
    list->setColumnVisible(0, false);
    FSharedHolder<CmObject> back(readBytes(bytesOf(list.get()), "UColumnList"));
    ASSERT_TRUE(back.get() && back->isKindOf("UColumnList"));
    auto* read = static_cast<UColumnList*>(back.get());
    EXPECT_EQ(read->getFlags(), 0x3F);
    EXPECT_EQ(read->getSortColumn(), 1);
    ASSERT_EQ(read->getColumnCount(), 2);
    EXPECT_EQ(read->getColumnAt(1)->getTitle(), "Column 1");
    EXPECT_EQ(read->getColumnAt(1)->getWidth(), 80);
    EXPECT_FALSE(read->getColumnAt(0)->isVisible());

    // The first version of the list: an int32 of flags after the columns, no sort column.
    auto old = makeList(0x03, { 60 });
    std::string bytes = bytesOf(old.get());
    storeAsFirstVersion(bytes, "UColumnList");
    bytes.replace(bytes.size() - 4, 4, std::string("\x00\x01\x00\x0B", 4));
    FSharedHolder<CmObject> oldBack(readBytes(bytes, "UColumnList"));
    ASSERT_TRUE(oldBack.get());
    EXPECT_EQ(static_cast<UColumnList*>(oldBack.get())->getFlags(), 0x0B | UColumnList::titlesTranslated);
    EXPECT_EQ(static_cast<UColumnList*>(oldBack.get())->getSortColumn(), 0);

    // The first version of a column: its flags are one bool for movable.
    UColumn column(70, "Old", 20, false);
    column.setFlag(UColumn::movable, false);
    for (const bool movable : { true, false }) {
        std::string stored = bytesOf(&column);
        storeAsFirstVersion(stored, "UColumn");
        stored.replace(stored.size() - 4, 4, std::string("\x00", 1) + (movable ? '\x01' : '\x00'));
        // The contents' length stands before them and is two bytes shorter now:
        // width, minimum, the title's count and "Old", id, and the bool.
        const std::size_t contentsLength = 4 + 4 + 4 + 4 + 4 + 2;
        const std::size_t lengthAt = stored.size() - contentsLength - 4;
        stored[lengthAt + 3] = static_cast<char>(stored[lengthAt + 3] - 2);
        FSharedHolder<CmObject> columnBack(readBytes(stored, "UColumn"));
        ASSERT_TRUE(columnBack.get());
        auto* readColumn = static_cast<UColumn*>(columnBack.get());
        EXPECT_EQ(readColumn->getFlags(), UColumn::visible | (movable ? UColumn::movable : 0u));
        EXPECT_EQ(readColumn->getMinimumWidth(), 20);
        EXPECT_EQ(readColumn->getDisplayTitle(), "Old");
    }
}

TEST(UColumnListTest, AStoredListWithSomethingElseThanColumnsIsRefused) {
    CmLinkedList wrong;
    wrong.setOwnership(CmContainer::Ownership::owns);
    wrong.add(new UColumnList(0));
    UColumnList list(0x03);
    std::string bytes = bytesOf(&list);
    // Put the foreign list's contents where the columns were: mode and count first.
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        wrong.writeTo(&writer);
    }
    const std::string foreign(stream.getData(), stream.getLength());
    const std::size_t contents = bytes.size() - 4 - 6;
    std::string damaged = bytes.substr(0, contents) + foreign + bytes.substr(bytes.size() - 4);
    const std::size_t lengthAt = contents - 4;
    const std::int32_t length = static_cast<std::int32_t>(foreign.size() + 4);
    for (int i = 0; i < 4; ++i) damaged[lengthAt + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
    FMemoryStream input;
    input.swap = 1;
    input.writeBytes(damaged.data(), static_cast<int>(damaged.size()));
    input.rewind();
    FStreamArchive reader(&input, false);
    FSharedHolder<CmObject> back(reader.readObject("UColumnList", false));
    EXPECT_FALSE(back.get());
    EXPECT_NE(reader.getError(), 0);
}

// ---- The header strip in a window --------------------------------------------------------

class HeaderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = openWindow(URect(100, 100, 700, 600));
        auto made = makeList(0x1F, { 100, 80, 120 });
        list = made.get();
        list->retain();
        grid = new UMatrixView(URect(0, 0, 400, 300), UScrollView::headerFlag, new UMatrixDef, list);
        window->addSubview(grid);
        watcher = new ListWatcher;
        list->addDependent(watcher);
        pump();
    }

    void TearDown() override {
        list->removeDependent(watcher);
        list->release();
        watcher->release();
        WindowTest::TearDown();
    }

    // The mouse rests over the header's point long enough for the hover to see it.
    void hoverAt(int x) {
        backend->moveMouse({ 100 + x, 108 });
        runFor(30 * ms);
    }

    void clickAt(int x) {
        hoverAt(x);
        backend->click({ 100 + x, 108 });
        pump();
    }

    void dragFrom(int x, int distance) {
        hoverAt(x);
        backend->pressButton(win::MouseButton::left);
        backend->moveMouse({ 100 + x + distance / 2, 108 }, 20 * ms);
        backend->moveMouse({ 100 + x + distance, 108 }, 40 * ms);
        backend->releaseButton(win::MouseButton::left, 60 * ms);
        runFor(100 * ms);
    }

    std::vector<int> order() const {
        std::vector<int> ids;
        for (int i = 0; i < list->getColumnCount(); ++i) ids.push_back(list->getColumnAt(i)->getId());
        return ids;
    }

    TestWindow* window { nullptr };
    UColumnList* list { nullptr };
    UMatrixView* grid { nullptr };
    ListWatcher* watcher { nullptr };
};

TEST_F(HeaderTest, ClicksOnTitlesSortAndTurnTheDirection) {
    clickAt(140);
    EXPECT_EQ(list->getSortColumn(), 1);
    EXPECT_FALSE(list->getFlags() & UColumnList::sortDescending);
    clickAt(140);
    EXPECT_TRUE(list->getFlags() & UColumnList::sortDescending);
    clickAt(140);
    EXPECT_FALSE(list->getFlags() & UColumnList::sortDescending);
    clickAt(250);
    EXPECT_EQ(list->getSortColumn(), 2);
    EXPECT_FALSE(list->getFlags() & UColumnList::sortDescending) << "a new sort column sorts ascending";
    const std::uint16_t changed = UColumnList::sortColumnChanged;
    const std::uint16_t toggled = UColumnList::sortColumnChanged | UColumnList::sortDirectionToggled;
    ASSERT_EQ(watcher->heard.size(), 4u);
    EXPECT_EQ(watcher->heard[0] & 0xC0, changed);
    EXPECT_EQ(watcher->heard[1] & 0xC0, toggled);
    EXPECT_EQ(watcher->heard[2] & 0xC0, toggled);
    EXPECT_EQ(watcher->heard[3] & 0xC0, changed);
}

// The pointer comes straight down on a title, with no hover the strip heard of, as in a
// window that takes the hover itself: the press alone sorts.
TEST_F(HeaderTest, APressWithNoHoverBeforeItSortsByTheTitleUnderIt) {
    backend->click({ 100 + 250, 108 });
    pump();
    EXPECT_EQ(list->getSortColumn(), 2);
    backend->click({ 100 + 250, 108 });
    pump();
    EXPECT_TRUE(list->getFlags() & UColumnList::sortDescending);
    backend->click({ 100 + 100, 108 });
    pump();
    EXPECT_EQ(list->getSortColumn(), 2) << "a press on an edge does not sort";
}

TEST_F(HeaderTest, DraggingAnEdgeResizesDownToTheMinimum) {
    list->setMinimumWidth(0, 40);
    dragFrom(100, 30);
    EXPECT_EQ(list->getColumnAt(0)->getWidth(), 130);
    EXPECT_EQ(grid->getCellArea()->getFrame().getWidth(), 400) << "the columns still fit the view";
    dragFrom(130, -200);
    EXPECT_EQ(list->getColumnAt(0)->getWidth(), 40);
}

TEST_F(HeaderTest, DraggingATitleMovesTheColumnPastTheColumnsItPasses) {
    dragFrom(50, 200);
    EXPECT_EQ(order(), (std::vector<int> { 1, 0, 2 }));
    dragFrom(50, 40);
    EXPECT_EQ(order(), (std::vector<int> { 1, 0, 2 })) << "not far enough to pass a column";
    list->getColumnAt(2)->setFlag(UColumn::movable, false);
    dragFrom(130, 200);
    EXPECT_EQ(order(), (std::vector<int> { 1, 0, 2 })) << "a column that cannot move is not passed";
    EXPECT_EQ(list->getSortColumn(), 0) << "a drag does not sort";
}

}  // namespace
