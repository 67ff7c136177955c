#pragma once

// What the audio functions need of a fade or crossfade editor window, which
// they find among the open windows and make by class name ("PFadeEditor",
// "PCrossFadeEditor"): which event and kind it shows, and switching it to
// another. The editor windows implement it beside their window class.

class MAudioEvent;
class MContext;

class PFadeEditorLink {
public:
    virtual ~PFadeEditorLink() = default;

    virtual MAudioEvent* getEditedEvent() const = 0;
    // 0 fade-in, 1 fade-out; a crossfade editor answers 0.
    virtual int getFadeKind() const = 0;
    // Shows the event (a crossfade editor: the crossfade the event owns) in the context.
    virtual void editEvent(MAudioEvent* event, MContext* context, int kind) = 0;
};
