/*
 * Produces small pictures with GDI in two ways. The tool button glyphs are filled shapes and lines
 * given on a 16 by 16 grid, which a painter object scales and draws straight into the caller's
 * device context while it holds the outline pen. The cross is computed pixel by pixel into a
 * 32-bit bitmap and returned as an icon.
 */
#include "app/win32/glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace strlenbv::win32 {
namespace {

constexpr COLORREF kInk = RGB(0x20, 0x20, 0x20);

// Draws in the glyphs' 16-pixel design grid.
class GlyphPainter {
 public:
  // The outline is a sixteenth of the size but at least one pixel wide: 16 gives 1, 40 gives 2.
  GlyphPainter(HDC dc, int left, int top, int size) : dc_(dc), left_(left), top_(top), size_(size) {
    pen_ = CreatePen(PS_SOLID, std::max(1, size / 16), kInk);
    oldPen_ = SelectObject(dc_, pen_);
  }
  // The old pen goes back first, because a GDI object must not be deleted while it is selected
  // into a device context.
  ~GlyphPainter() {
    SelectObject(dc_, oldPen_);
    DeleteObject(pen_);
  }
  // A copy would restore and delete the same pen a second time.
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

  // Adding 0.5 rounds to the nearest pixel: at size 20, x = 3 gives 3.75 and lands on 4.
  int X(double x) const { return left_ + static_cast<int>(x * size_ / 16 + 0.5); }
  int Y(double y) const { return top_ + static_cast<int>(y * size_ / 16 + 0.5); }

  void Fill(COLORREF colour, const std::function<void()>& shape) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc_, brush);
    shape();
    SelectObject(dc_, old);
    DeleteObject(brush);
  }
  void Rectangle(double l, double t, double r, double b, COLORREF colour) {
    Fill(colour, [&] { ::Rectangle(dc_, X(l), Y(t), X(r), Y(b)); });
  }
  void Ellipse(double l, double t, double r, double b, COLORREF colour, bool outline = true) {
    // Here null means that the outline pen was left alone, so there is nothing to put back
    // afterwards.
    HGDIOBJ pen = outline ? nullptr : SelectObject(dc_, GetStockObject(NULL_PEN));
    Fill(colour, [&] { ::Ellipse(dc_, X(l), Y(t), X(r), Y(b)); });
    if (pen != nullptr) SelectObject(dc_, pen);
  }
  void Polygon(const std::vector<std::pair<double, double>>& corners, COLORREF colour) {
    std::vector<POINT> points;
    for (const auto& [x, y] : corners) points.push_back({X(x), Y(y)});
    Fill(colour, [&] { ::Polygon(dc_, points.data(), static_cast<int>(points.size())); });
  }
  void Line(double x1, double y1, double x2, double y2) {
    MoveToEx(dc_, X(x1), Y(y1), nullptr);
    LineTo(dc_, X(x2), Y(y2));
  }

 private:
  HDC dc_;
  int left_, top_, size_;
  HPEN pen_;
  HGDIOBJ oldPen_;
};

}  // namespace

void DrawGlyph(HDC dc, Glyph glyph, int left, int top, int size) {
  GlyphPainter p(dc, left, top, size);
  // Later shapes cover earlier ones, so the order matters: the printer's body hides the lower end
  // of the sheet drawn before it.
  switch (glyph) {
    case Glyph::kSave:
      // A diskette: body, shutter and label.
      p.Polygon({{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}, RGB(0x2f, 0x5f, 0xa8));
      p.Rectangle(4, 1, 12, 6, RGB(0xd8, 0xd8, 0xd8));
      p.Rectangle(3, 8, 13, 15, RGB(0xff, 0xff, 0xff));
      break;
    case Glyph::kPrint:
      // A printer with a sheet coming out of it.
      p.Rectangle(4, 1, 12, 7, RGB(0xff, 0xff, 0xff));
      p.Rectangle(1, 5, 15, 12, RGB(0x80, 0x80, 0x88));
      p.Rectangle(4, 9, 12, 15, RGB(0xff, 0xff, 0xff));
      p.Line(6, 11.5, 10, 11.5);
      p.Line(6, 13, 9, 13);
      p.Ellipse(11.6, 6.6, 13.4, 8.4, RGB(0x40, 0xc0, 0x40), false);
      break;
    case Glyph::kAbout:
      // An "i" in a blue disc.
      p.Ellipse(1, 1, 15, 15, RGB(0x2f, 0x6f, 0xc8));
      p.Ellipse(6.7, 3.5, 9.3, 6.1, RGB(0xff, 0xff, 0xff), false);
      p.Rectangle(6.8, 7, 9.2, 12.8, RGB(0xff, 0xff, 0xff));
      break;
  }
}

HICON CloseGlyph(int size) {
  // A 32-bit picture with its own alpha; the mask is unused then, but an icon needs one.
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  // A negative height makes row 0 the top one, as the index y * size + x below expects.
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP colour =
      CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  // Two strokes of a cross, each about an eighth of the glyph wide, with soft edges.
  const double width = size / 8.0 + 0.5;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double cx = x + 0.5, cy = y + 0.5, margin = size * 0.2;
      double alpha = 0;
      if (cx >= margin - 1 && cx <= size - margin + 1 && cy >= margin - 1 && cy <= size - margin + 1) {
        const double d1 = std::abs(cx - cy) / 1.41421356, d2 = std::abs(cx + cy - size) / 1.41421356;
        const double d = std::min(d1, d2);
        // At size 16 the stroke width is 2.5, so alpha is 1 up to 0.75 pixels from a diagonal and
        // fades to 0 at 1.75.
        alpha = std::clamp(width / 2 + 0.5 - d, 0.0, 1.0);
      }
      const auto a = static_cast<std::uint32_t>(alpha * 255 + 0.5);
      pixels[y * size + x] = (a << 24) | (0xc8u << 16) | (0x20u << 8) | 0x20u;
    }
  }
  // Rows of whole 16-bit words, all clear.
  const std::vector<std::uint8_t> clear(static_cast<size_t>((size + 15) / 16 * 2 * size), 0);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, clear.data());
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeded.
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

}  // namespace strlenbv::win32
