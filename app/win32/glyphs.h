// The glyphs of the tool buttons and the Close button, drawn for any DPI.
#pragma once

#include <windows.h>

namespace strlenbv::win32 {

enum class Glyph { kSave, kPrint, kAbout };

// Draws `glyph` into the square of `size` pixels at `left`, `top`.
void DrawGlyph(HDC dc, Glyph glyph, int left, int top, int size);
// The Close button's glyph, a red cross, as an icon of `size` pixels; the caller destroys it.
HICON CloseGlyph(int size);

}  // namespace strlenbv::win32
