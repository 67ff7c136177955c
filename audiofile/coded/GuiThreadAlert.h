#pragma once

// Asks the user from any thread: on the user-interface thread the alert runs at once;
// a worker (a file import) hands it to that thread through the messenger and waits
// for the answer, for an alert must not run outside the thread its windows belong to.

class GuiThreadAlert {
public:
    // Shows the text with up to two buttons; the number of the pressed button (1 for the
    // first), 0 when none was pressed or nobody can be asked.
    using Presenter = int (*)(const char* text, const char* button1, const char* button2);

    GuiThreadAlert() = delete;

    static int ask(const char* text, const char* button1 = nullptr, const char* button2 = nullptr);
    // The user-interface thread is the process's first thread.
    static bool onGuiThread();
    // What shows the alert (the program's alert by default); null restores it.
    static void setPresenter(Presenter presenter);
};
