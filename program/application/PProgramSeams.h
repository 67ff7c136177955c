#pragma once

// What the program object asks through a function set at start because the
// class that answers it is not part of the program yet: the document of a
// project root (roots carry no document of their own so far).

class GDocument;
class MRoot;

struct PProgramSeams {
    using DocumentFinder = GDocument* (*)(MRoot* root);

    // The document of the active project when no project window is in front.
    DocumentFinder rootDocument { nullptr };

    // The seams of the run; every member null until the program's parts set them.
    static PProgramSeams& get();
};
