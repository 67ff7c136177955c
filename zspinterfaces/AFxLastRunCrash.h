#pragma once

// What the program says at its start of a plug-in that ended the last run by a fault while
// it ran: it names the plug-in and offers to start with it switched off, which holds for
// this run (its instances are made and keep their settings, but never switch on).

class AFxLastRunCrash {
public:
    static constexpr const char* questionText =
        "%s ended when the plug-in \"%s\" crashed while it ran.\nThe report is in %s.\n\nStart with \"%s\" "
        "switched off? Its slots keep their settings, and it runs again at the next start.";
    static constexpr const char* switchOffButton = "Switch Off";
    static constexpr const char* keepOnButton = "Keep On";

    AFxLastRunCrash() = delete;

    // When the unseen fault report names a plug-in: asks, and takes the report's mark, so
    // that the general notice of the fault does not follow. False when there is no unseen
    // report or it names no plug-in; the general notice then comes as before.
    static bool askAtStart();
};
