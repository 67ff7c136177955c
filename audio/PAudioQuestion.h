#pragma once

// The alerts and questions of clip edits and offline processes: through the
// installed pool interaction (the program's dialogs, or a test's script), else
// the standard alert.

class PAudioQuestion {
public:
    // The pressed button (1 for the first), 0 when closed without one. The texts are translated here.
    static int ask(const char* text, const char* button1, const char* button2 = nullptr, const char* button3 = nullptr);
    // With a box against further questions; ticked holds its state when the question ends.
    static int askWithDontAskAgain(const char* text, const char* button1, const char* button2, const char* button3,
                                   bool& ticked);
    // One "OK" button.
    static void alert(const char* text);
};
