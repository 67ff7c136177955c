#include "audio/editors/sample/PSampleEditorActionFilter.h"

#include "audio/PAudioClip.h"
#include "engine/MCommand.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"

#include <algorithm>

PSampleEditorActionFilter::PSampleEditorActionFilter(PAudioClip* clip, MEvent* event) : event(event) {
    if (clip) addClip(clip);
    if (event) event->retain();
}

PSampleEditorActionFilter::~PSampleEditorActionFilter() {
    for (PAudioClip* clip : clips) clip->release();
    if (event) event->release();
}

bool PSampleEditorActionFilter::addClip(PAudioClip* clip) {
    if (!clip || hasClip(clip)) return false;
    clip->retain();
    clips.push_back(clip);
    return true;
}

bool PSampleEditorActionFilter::hasClip(const PAudioClip* clip) const {
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

void PSampleEditorActionFilter::collect(GAction* action, std::vector<GAction*>& out) {
    if (!action) return;
    out.push_back(action);
    for (int index = 0; index < action->countSubActions(false); ++index) collect(action->getSubActionAt(index), out);
}

bool PSampleEditorActionFilter::accept(GAction* action) {
    std::vector<GAction*> actions;
    collect(action, actions);
    for (GAction* each : actions) {
        auto* command = dynamic_cast<MCommand*>(each->getObjectAttribute(MCommand::commandAttribute));
        if (!command) continue;
        const int verdict = judge(command);
        if (verdict != 0) return verdict > 0;
    }
    return false;
}

int PSampleEditorActionFilter::judge(MCommand* command) const {
    MCommand::NodeList nodes;
    MCommand::EventList events;
    command->getAffectedObjects(&nodes, event ? &events : nullptr);
    if (event) {
        for (MEvent* each : events)
            if (dynamic_cast<MTrackEvent*>(each)) return -1;
        if (std::find(events.begin(), events.end(), event) != events.end()) return 1;
    }
    for (PAudioClip* clip : clips)
        if (std::find(nodes.begin(), nodes.end(), clip) != nodes.end()) return 1;
    return 0;
}
