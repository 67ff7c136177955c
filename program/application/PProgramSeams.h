#pragma once

// What the program object makes and asks through functions set at start, for
// the program-wide objects whose classes are not part of the program yet: the
// list of open projects and the active project's document.

class CmObject;
class GDocument;

struct PProgramSeams {
    using Maker = CmObject* (*)();
    using Destroyer = void (*)(CmObject* object);
    using DocumentFinder = GDocument* (*)();

    Maker makeProjectList { nullptr };
    Destroyer destroyProjectList { nullptr };
    // The active project's document when no project window is in front.
    DocumentFinder activeProjectDocument { nullptr };

    // The seams of the run; every member null until the program's parts set them.
    static PProgramSeams& get();
};
