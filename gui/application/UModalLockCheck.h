#pragma once

// A modal loop (an alert, a dialog, a menu) runs the program's idle work while it waits,
// and that work may take a project's tree lock for writing: a thread that still holds
// such a lock when it starts the loop waits on itself for good. The loops call check
// before they start. In the test configuration a loop started under a lock ends the
// program with the place named, so that a test finds every road that does it; elsewhere
// the place is reported on standard error once per kind of loop.

class UModalLockCheck {
public:
    // False when the calling thread holds a lock; what names the loop for the report.
    static bool check(const char* what);
    // Whether a loop under a lock ends the program (the test configuration).
    static bool isStrict();
};
