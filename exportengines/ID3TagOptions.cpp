// The tag editor of the MP3 export: a text field per text, the year, the genre popup
// sorted by name and the switch that puts the tag into the file. Every control reports
// to the tag under its value tag.

#include "exportengines/ID3Tag.h"

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/UView.h"

#include <algorithm>
#include <string>

UTranslationRecord ID3Tag::panelTitle { "MPEG Layer 3 Options" };
UTranslationRecord ID3Tag::titleLabel { "Title:" };
UTranslationRecord ID3Tag::artistLabel { "Artist:" };
UTranslationRecord ID3Tag::albumLabel { "Album:" };
UTranslationRecord ID3Tag::yearLabel { "Year:" };
UTranslationRecord ID3Tag::commentLabel { "Comment:" };
UTranslationRecord ID3Tag::genreLabel { "Genre:" };
UTranslationRecord ID3Tag::insertLabel { "Insert Options" };

namespace {

constexpr int id3PanelWidth { 407 };
constexpr int id3RowHeight { 20 };
constexpr int id3RowGap { 4 };
constexpr int id3YearWidth { 60 };
constexpr int id3GenreLabelWidth { 50 };
// Average advance of the dialog font, for the label column's width.
constexpr int id3CharacterWidth { 7 };

int id3LabelColumnWidth() {
    int widest = 0;
    for (UTranslationRecord* label :
         { &ID3Tag::titleLabel, &ID3Tag::artistLabel, &ID3Tag::albumLabel, &ID3Tag::yearLabel, &ID3Tag::commentLabel })
        widest = std::max(widest, static_cast<int>(std::char_traits<char>::length(getTranslatedString(label))));
    return widest * id3CharacterWidth + id3RowGap;
}

}  // namespace

UView* ID3Tag::createOptionView() {
    auto* panel = new UView(URect(0, 0, id3PanelWidth, 0), getTranslatedString(&panelTitle));
    const int indent = id3LabelColumnWidth();
    int top = 0;
    // Each field's title stands left of it, in the label column, as a form is read.
    auto addLabel = [&](UTranslationRecord& label, int left, int right) {
        panel->addSubview(new ULabel(URect(left, top, right - id3RowGap, top + id3RowHeight),
                                     getTranslatedString(&label), ULabel::alignLeft, 0));
    };
    auto addText = [&](UTranslationRecord& label, std::int32_t tag, const CmText& text) {
        FSharedHolder<UStringValue> value(new UStringValue(text.getChars()));
        value->setClient(this, tag);
        addLabel(label, 0, indent);
        panel->addSubview(
            new UTextEdit(URect(indent, top, id3PanelWidth, top + id3RowHeight), 0, value.get(), nullptr));
        top += id3RowHeight + id3RowGap;
    };
    addText(titleLabel, titleTag, title);
    addText(artistLabel, authorTag, author);
    addText(albumLabel, albumTag, album);

    FSharedHolder<UIntValue> yearValue(new UIntValue(0, maxEditedYear));
    yearValue->setValue(year);
    yearValue->setClient(this, yearTag);
    const int yearRight = indent + id3YearWidth;
    addLabel(yearLabel, 0, indent);
    panel->addSubview(
        new UValueBox(URect(indent, top, yearRight, top + id3RowHeight), 0, yearValue.get(), nullptr, -1));
    auto* genres = new UMenu();
    for (int i = 0; i < genreCount; ++i) genres->appendItem(genreName(genreFromListIndex(i)), 0, nullptr);
    const int genreLeft = yearRight + id3RowGap + id3GenreLabelWidth;
    addLabel(genreLabel, yearRight + id3RowGap, genreLeft);
    auto* popup =
        new UOptionMenu(URect(genreLeft, top, id3PanelWidth, top + id3RowHeight), 0, genres, nullptr, -1, false);
    popup->setValue(std::max(0, listIndexFromGenre(genre)));
    popup->setClient(this, genreTag);
    panel->addSubview(popup);
    top += id3RowHeight + id3RowGap;

    addText(commentLabel, commentTag, comment);

    FSharedHolder<UIntValue> insertValue(new UIntValue(0, 1));
    insertValue->setValue(insert ? 1 : 0);
    insertValue->setClient(this, insertTag);
    panel->addSubview(new UCheckBox(URect(0, top, indent + id3PanelWidth / 2, top + id3RowHeight), insertValue.get(),
                                    getTranslatedString(&insertLabel)));
    top += id3RowHeight;
    panel->setFrame(URect(0, 0, id3PanelWidth, top), false);
    return panel;
}
