#pragma once
// The form's font and the screen's scale. The classic dialog face has Western glyphs
// only, and the window's captions are Korean: where the face asked for cannot draw
// Hangul, a Korean face of the same height stands in.
#include "platform/win32/WindowsApi.h"

#include <string>

namespace zav::widgets {

// A font of `face` (or its stand-in) whose characters are `pixelHeight` high when
// negative, or whose cells are when positive; the caller owns it.
HFONT makeFormFont(const std::wstring& face, int pixelHeight);

// The face a font is drawn with, as the font mapper chose it.
std::wstring faceOf(HFONT font);

// Whether the font has a glyph of its own for `character`.
bool drawsCharacter(HFONT font, wchar_t character);

// How many of the screen's pixels a layout pixel takes: the forms and dialogs are laid
// out at 96 pixels per inch and grow with the screen's setting.
double screenScale();

} // namespace zav::widgets
