// The Broadcast Wave engine's options: the Options button on its panel and the dialog's
// view with the broadcast texts and the time code the file is stamped with.

#include "exportengines/WaveBroadcastEngine.h"

#include "gui/controls/UTextEdit.h"
#include "gui/geometry/URect.h"
#include "gui/views/UView.h"
#include "transport/TGTransport.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

UTranslationRecord WaveBroadcastEngine::extraViewTitle { "BroadCast Wave Options" };
UTranslationRecord WaveBroadcastEngine::fieldLabels[6] { { "Author:" }, { "Description:" }, { "Reference:" },
                                                         { "Date:" },   { "Time:" },        { "Timecode:" } };

namespace {

// The time field's width on the date row, its title after it: "hh:mm:ss" whole in the
// program's font.
constexpr int timeFieldWidth { 58 };

}  // namespace

WaveBroadcastEngine::WaveBroadcastEngine(const WaveBroadcastEngine& other)
    : WaveEngine(other),
      description(other.description),
      originator(other.originator),
      originatorReference(other.originatorReference),
      originationDate(other.originationDate),
      originationTime(other.originationTime),
      timeReference(other.timeReference) {
}

WaveBroadcastEngine::~WaveBroadcastEngine() = default;

UView* WaveBroadcastEngine::createOptionView(bool withIncludeBox) {
    UView* panel = CommonEngine::createOptionView(withIncludeBox);
    panel->addSubview(createOptionsButton(panelWidth - optionsButtonWidth, 0));
    return panel;
}

double WaveBroadcastEngine::displayOffset() {
    const TGTransport* transport = TGTransport::get();
    return transport != nullptr ? transport->getDisplayOffset().getValueIn(TTimeDomain::secondsDomain) : 0.0;
}

UView* WaveBroadcastEngine::createExtraOptionView() {
    auto* view = new UView(URect(0, 0, extraViewWidth, 0), getTranslatedString(&extraViewTitle));
    int top = 0;
    top = addTextRow(view, top, authorField, wideFieldWidth, originator);
    top = addTextRow(view, top, descriptionField, wideFieldWidth, description);
    top = addTextRow(view, top, referenceField, wideFieldWidth, originatorReference);
    addTextRow(view, top, dateField, dateFieldWidth, originationDate);
    const int timeLeft = labelWidth + dateFieldWidth + rowGap;
    auto* time =
        new UTextEdit(URect(timeLeft, top, extraViewWidth, top + fieldHeight), UTextDisplay::titleLeft,
                      originationTime.getChars(), getTranslatedString(&fieldLabels[timeField]), timeFieldWidth);
    time->retain();
    fields[timeField].reset(time);
    view->addSubview(time);
    top += fieldHeight + rowGap;
    const TTimeDomain domain(TTimeDomain::samples, sampleRate);
    timecode.reset(new TTimeValue(domain, false));
    timecode->setTime(TTime(TTimeDomain::secondsDomain, timeReference - displayOffset()));
    view->addSubview(new TTimeControl(URect(0, top, labelWidth + wideFieldWidth, top + fieldHeight),
                                      UTextDisplay::framed, timecode.get(),
                                      getTranslatedString(&fieldLabels[fieldCount]), labelWidth));
    view->setFrame(URect(0, 0, extraViewWidth, top + fieldHeight), false);
    return view;
}

int WaveBroadcastEngine::addTextRow(UView* view, int top, int field, int width, const CmText& text) {
    // The title stands in the label column left of its field; the indent is the field's width.
    auto* edit = new UTextEdit(URect(0, top, labelWidth + width, top + fieldHeight), UTextDisplay::titleLeft,
                               text.getChars(), getTranslatedString(&fieldLabels[field]), width);
    edit->retain();
    fields[field].reset(edit);
    view->addSubview(edit);
    return top + fieldHeight + rowGap;
}

UTextEdit* WaveBroadcastEngine::getField(int field) const {
    return field >= 0 && field < fieldCount ? fields[field].get() : nullptr;
}

void WaveBroadcastEngine::update(CmObject* sender, FChangeMessage message) {
    WaveEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    if (value->getTag() == optionsTag && value->getValue() != 0) openOptionsDialog();
    if (value->getTag() == confirmTag) takeFields();
}

// The dialog's OK: the texts as typed, and the time code back on the project's time line.
void WaveBroadcastEngine::takeFields() {
    CmText* texts[] { &originator, &description, &originatorReference, &originationDate, &originationTime };
    for (int field = 0; field < fieldCount; ++field)
        if (fields[field]) fields[field]->getText(*texts[field]);
    if (timecode) takeTimecode(timecode->getTime().getValueIn(TTimeDomain::secondsDomain) + displayOffset());
    for (auto& field : fields) field.reset();
    timecode.reset();
}
