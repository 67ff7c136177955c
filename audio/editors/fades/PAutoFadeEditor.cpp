#include "audio/editors/fades/PAutoFadeEditor.h"

#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/editors/fades/PAutoFadeView.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MRoot.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PAutoFadeEditor, UModalDialog, 0)

namespace {

UTranslationRecord afeTrackTitle { PAutoFadeEditor::trackTitle };
UTranslationRecord afeProjectTitle { PAutoFadeEditor::projectTitle };
UTranslationRecord afeUseProject { PAutoFadeEditor::useProjectText };
UTranslationRecord afeModify { PAutoFadeEditor::modifyProjectText };
UTranslationRecord afeGoOn { PAutoFadeEditor::goOnText };
UTranslationRecord afeOk { "OK" };
UTranslationRecord afeCancel { "Cancel" };

std::string nameOf(const CmObject* edited) {
    const CmText* name = nullptr;
    if (auto* event = dynamic_cast<const MEvent*>(edited)) name = event->getName();
    if (auto* project = dynamic_cast<const MRoot*>(edited)) name = project->getName();
    if (!name || name->getLength() == 0) return "?";
    std::string text = name->getChars();
    if (text.size() > static_cast<std::size_t>(PAutoFadeEditor::nameLimit)) text.resize(PAutoFadeEditor::nameLimit);
    return text;
}

}  // namespace

PAutoFadeEditor::PAutoFadeEditor(CmObject* edited) : UModalDialog(URect(0, 0, 10, 10), dialogStyle, "") {
    MAutoFadeSetting* shown = nullptr;
    bool useProject = false;
    const std::string name = nameOf(edited);
    char title[256];
    if ((track = dynamic_cast<MAudioTrackEvent*>(edited))) {
        root = track->getRoot();
        std::snprintf(title, sizeof title, getTranslatedString(&afeTrackTitle), name.c_str());
        shown = track->getAutoFadeSetting();
        if (!shown) {
            shown = root ? root->getAutoFadeSettings() : nullptr;
            useProject = true;
        }
    } else if ((root = dynamic_cast<MRoot*>(edited))) {
        std::snprintf(title, sizeof title, getTranslatedString(&afeProjectTitle), name.c_str());
        shown = root->getAutoFadeSettings();
    } else {
        return;
    }
    setTitle(title);
    view = new PAutoFadeView(shown, true);
    addSubview(view);
    if (track) {
        const int left = view->getColumnLeft();
        const int top = view->getColumnBottom();
        useProjectSwitch =
            new UCheckBox(URect(left, top, left + 140, top + 20), nullptr, getTranslatedString(&afeUseProject));
        useProjectSwitch->setValue(useProject ? 1 : 0);
        useProjectSwitch->setClient(this, useProjectTag);
        // In the view's column, under its controls: the view's frame reaches around them.
        view->addSubview(useProjectSwitch);
    }
    addButtons();
}

PAutoFadeEditor::~PAutoFadeEditor() = default;

void PAutoFadeEditor::addButtons() {
    const UScheme* scheme = getScheme();
    const int b = scheme ? scheme->getMetric(marginMetric) : 6;
    const int h = scheme ? scheme->getMetric(buttonHeightMetric) : 23;
    const int left = view->getColumnLeft();
    const int width = 140;
    int top = view->getColumnBottom() + (track ? 20 + b : 0);
    if (UOnlineHelp::isAvailable()) {
        view->addSubview(new UHelpButton(URect(left, top, left + width, top + h), 0, nullptr, helpTopic));
        top += h + b;
    }
    for (auto [record, tag] : { std::pair { &afeOk, okTag }, std::pair { &afeCancel, cancelTag } }) {
        auto* button =
            new UTextButton(URect(left, top, left + width, top + h), 0, nullptr, getTranslatedString(record));
        button->setClient(this, tag);
        view->addSubview(button);
        if (tag == okTag) setDefaultButton(button);
        top += h + b;
    }
    sizeToFitSubviews(b, b);
}

MAutoFadeSetting* PAutoFadeEditor::settingFromView() const {
    auto* made = new MAutoFadeSetting();
    view->storeInto(made);
    return made;
}

void PAutoFadeEditor::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case cancelTag: close(); break;
    case useProjectTag:
        if (track) useProjectChanged(value->getValue() != 0);
        break;
    case okTag: accept(); break;
    default: break;
    }
}

void PAutoFadeEditor::useProjectChanged(bool on) {
    const bool made = !privateSetting;
    if (made) privateSetting.reset(new MAutoFadeSetting());
    if (on) {
        // What the user entered for the track is kept for switching back.
        view->storeInto(privateSetting.get());
        view->setSetting(root ? root->getAutoFadeSettings() : nullptr);
        return;
    }
    // The track's settings start as a copy of the project's.
    if (made) view->storeInto(privateSetting.get());
    view->setSetting(privateSetting.get());
}

void PAutoFadeEditor::resetPlayer() {
    if (MAudioPlayer* player = MAudioPlayer::get()) player->rescheduleSources();
}

void PAutoFadeEditor::accept() {
    if (!view) return;
    if (track && useProjectSwitch && useProjectSwitch->getValue() != 0) {
        FSharedHolder<MAutoFadeSetting> entered(settingFromView());
        MAutoFadeSetting* project = root ? root->getAutoFadeSettings() : nullptr;
        if (project && !entered->isEqual(project)) {
            if (UAlert::show(getTranslatedString(&afeModify), getTranslatedString(&afeGoOn),
                             getTranslatedString(&afeCancel)) != 1)
                return;
            view->storeInto(project);
        }
        track->setAutoFadeSetting(nullptr);
        if (root) root->setModified();
        resetPlayer();
        close();
        return;
    }
    if (track) {
        if (MAutoFadeSetting* own = track->getAutoFadeSetting()) {
            view->storeInto(own);
        } else {
            if (!privateSetting) privateSetting.reset(new MAutoFadeSetting());
            view->storeInto(privateSetting.get());
            track->setAutoFadeSetting(privateSetting.take());
        }
        if (MAudioTrack* audio = track->getAudioTrack()) audio->reschedule();
        close();
        return;
    }
    if (root && root->getAutoFadeSettings()) view->storeInto(root->getAutoFadeSettings());
    resetPlayer();
    close();
}

void PAutoFadeEditor::runFor(CmObject* edited) {
    auto* dialog = new PAutoFadeEditor(edited);
    dialog->run();
    dialog->release();
}

int PAutoFadeEditor::handleMessage(FMessage* message) {
    if (message && message->isNamed(runMessage)) {
        CmObject* model = message->getObjectAttribute(UDesktop::modelAttribute);
        if (!dynamic_cast<MRoot*>(model) && !dynamic_cast<MAudioTrackEvent*>(model)) return 0;
        runFor(model);
        return 1;
    }
    return UModalDialog::handleMessage(message);
}
