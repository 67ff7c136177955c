#pragma once

// Runs work on the user-interface thread from any thread: there at once; from a worker
// (a file import, a peak image) it is handed over through the messenger while the worker
// waits. Alerts must run on the thread their windows belong to, and the plug-in host's
// lists are the user-interface thread's.

#include <functional>

class GuiThreadCall {
public:
    // Shows the text with up to two buttons; the number of the pressed button (1 for the
    // first), 0 when none was pressed or nobody can be asked.
    using Presenter = int (*)(const char* text, const char* button1, const char* button2);

    GuiThreadCall() = delete;

    // False when the work could not be handed over (no messenger, or it is closed): it did not run.
    static bool run(const std::function<void()>& work);
    static int ask(const char* text, const char* button1 = nullptr, const char* button2 = nullptr);
    // The user-interface thread is the process's first thread.
    static bool onGuiThread();
    // What shows the alert (the program's alert by default); null restores it.
    static void setPresenter(Presenter presenter);
};
