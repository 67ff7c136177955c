#pragma once

// The fonts the drawing layer can use: the program's own font configuration
// (the face names it asks for mapped onto the DejaVu and Liberation fonts),
// built once and kept for the whole run.

#include <functional>

struct _PangoContext;

class DrawFontSystem {
public:
    // Calls back once per installed face family with the family name, a
    // pitch-and-family value and a character set.
    static void enumerateFaces(const std::function<void(const char* face, int pitchAndFamily, int charSet)>& report);

    // The context every layout is made in.
    static _PangoContext* getContext();
};
