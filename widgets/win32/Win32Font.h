#pragma once
// The form's font and the screen's scale. The classic dialog face has Western glyphs
// only, and the window's captions are Korean: where the face asked for cannot draw
// Hangul, a face of the same height that can stands in. Korean faces draw the backslash
// as a won sign, as Korean Windows always has: for a reader whose locale is Korean
// that is how a path looks, for any other reader it garbles every path ("E:₩VIDEO"),
// so theirs is a face that draws both Hangul and a backslash.
#include "platform/win32/WindowsApi.h"

#include <string>

namespace zav::widgets {

enum class TFontReader {
    Korean, // a backslash may be drawn as the won sign
    Other,  // a backslash must look like one
};

// Whose locale the user's is.
TFontReader readerOfUserLocale();

// A font of `face` (or its stand-in) whose characters are `pixelHeight` high when
// negative, or whose cells are when positive, for `reader`; the caller owns it.
HFONT makeFormFont(const std::wstring& face, int pixelHeight, TFontReader reader = readerOfUserLocale());

// The face a font is drawn with, as the font mapper chose it.
std::wstring faceOf(HFONT font);

// Whether the font has a glyph of its own for `character`.
bool drawsCharacter(HFONT font, wchar_t character);

// Whether text set in the font shows `character`: from a glyph of its own, or from the
// face the system links to it for what it lacks.
bool showsCharacter(HFONT font, wchar_t character);

// Whether the font draws a backslash as the won sign: a true backslash is no wider
// than a slash, the sign is about twice as wide.
bool drawsWonForBackslash(HFONT font);

// How many of the screen's pixels a layout pixel takes: the forms and dialogs are laid
// out at 96 pixels per inch and grow with the screen's setting.
double screenScale();

} // namespace zav::widgets
