// The tag editor of the MP3 export: its controls start on the tag's fields, and what the
// user types or picks reaches the tag, the genre through its name in the sorted popup.

#include "collect/FSharedHolder.h"
#include "exportengines/ID3Tag.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

UControl* id3ControlTagged(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub != nullptr; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control != nullptr && control->getValueObject() != nullptr && control->getValueObject()->getTag() == tag)
            return control;
    }
    return nullptr;
}

std::string id3ShownText(UView* panel, std::int32_t tag) {
    CmText text;
    UControl* control = id3ControlTagged(panel, tag);
    if (control != nullptr) control->getValueObject()->toString(text);
    return text.getChars();
}

class ID3TagOptionsTest : public WindowTest {
protected:
    ID3TagOptionsTest() {
        tag->setTitle("Song");
        tag->setAuthor("Singer");
        tag->setAlbum("Record");
        tag->setComment("Remark");
        tag->setYear(1977);
        tag->setGenre(ID3Tag::genreNumber("Acid"));
    }

    FSharedHolder<ID3Tag> tag { new ID3Tag };
};

TEST_F(ID3TagOptionsTest, TheControlsStartOnTheTagsFields) {
    FSharedHolder<UView> panel(tag->createOptionView());
    EXPECT_STREQ(panel->getTitle().getChars(), "MPEG Layer 3 Options");
    EXPECT_EQ(id3ShownText(panel.get(), ID3Tag::titleTag), "Song");
    EXPECT_EQ(id3ShownText(panel.get(), ID3Tag::authorTag), "Singer");
    EXPECT_EQ(id3ShownText(panel.get(), ID3Tag::albumTag), "Record");
    EXPECT_EQ(id3ShownText(panel.get(), ID3Tag::commentTag), "Remark");
    UControl* year = id3ControlTagged(panel.get(), ID3Tag::yearTag);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->getValueObject()->getValue(), 1977);
    EXPECT_EQ(year->getValueObject()->getMax(), 2199);
    EXPECT_EQ(id3ControlTagged(panel.get(), ID3Tag::insertTag)->getValueObject()->getValue(), 1);

    auto* popup = dynamic_cast<UOptionMenu*>(id3ControlTagged(panel.get(), ID3Tag::genreTag));
    ASSERT_NE(popup, nullptr);
    UMenu* menu = popup->getMenu();
    ASSERT_EQ(menu->getItemCount(), ID3Tag::genreCount);
    EXPECT_STREQ(menu->getItemAt(0)->getText().getChars(), "A capella");
    const int shown = popup->getValueObject()->getValue();
    EXPECT_STREQ(menu->getItemAt(shown)->getText().getChars(), "Acid");
    EXPECT_NE(shown, 34);

    // The text fields line up after the label column.
    const int left = id3ControlTagged(panel.get(), ID3Tag::titleTag)->getClientRect().left;
    for (std::int32_t each : { ID3Tag::authorTag, ID3Tag::albumTag, ID3Tag::commentTag })
        EXPECT_EQ(id3ControlTagged(panel.get(), each)->getClientRect().left, left) << each;
}

TEST_F(ID3TagOptionsTest, WhatTheUserEntersReachesTheTag) {
    FSharedHolder<UView> panel(tag->createOptionView());
    UMenu* menu = dynamic_cast<UOptionMenu*>(id3ControlTagged(panel.get(), ID3Tag::genreTag))->getMenu();
    int acidJazz = -1;
    for (int i = 0; i < menu->getItemCount(); ++i)
        if (menu->getItemAt(i)->getText().compareChars("Acid Jazz") == 0) acidJazz = i;
    ASSERT_GE(acidJazz, 0);

    id3ControlTagged(panel.get(), ID3Tag::titleTag)->getValueObject()->fromString("Other Song");
    id3ControlTagged(panel.get(), ID3Tag::commentTag)->getValueObject()->fromString("Other Remark");
    id3ControlTagged(panel.get(), ID3Tag::yearTag)->getValueObject()->userSetValue(1950);
    id3ControlTagged(panel.get(), ID3Tag::genreTag)->getValueObject()->userSetValue(acidJazz);
    id3ControlTagged(panel.get(), ID3Tag::insertTag)->getValueObject()->userSetValue(0);
    pump();
    EXPECT_STREQ(tag->getTitle().getChars(), "Other Song");
    EXPECT_STREQ(tag->getComment().getChars(), "Other Remark");
    EXPECT_EQ(tag->getYear(), 1950);
    EXPECT_EQ(tag->getGenre(), 74);
    EXPECT_FALSE(tag->isInserted());
}

}  // namespace
