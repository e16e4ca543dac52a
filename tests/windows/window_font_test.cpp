// The Windows window's font under the system's own fonts (Wine stands a wider face in for the designed
// one): every candidate's name ends before the report panel's first tab stop, at 100 % and 150 %.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/win32/win32_text.h"
#include "app/win32/window_layout.h"
#include "app/window/window_font_fit.h"
#include "app/window/window_workbench.h"
#include "candidates/registry.h"

namespace strlenbv::win32 {
namespace {

double WidthIn(HFONT font, const std::string& name) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = ToolText(name);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return static_cast<double>(extent.cx);
}

TEST(WindowFontTest, EveryNameEndsBeforeTheFirstTabStop) {
  const std::vector<std::string> names = CandidateNames(Registry());
  for (int dpi : {96, 144}) {
    HFONT font = CreateNameFittingFont(dpi, names);
    ASSERT_NE(font, nullptr);
    for (const std::string& name : names)
      EXPECT_LE(WidthIn(font, name), NameRoom(dpi)) << name << " at " << dpi;
    // The font keeps its height: only its width gives way.
    LOGFONTW shape{};
    GetObjectW(font, sizeof shape, &shape);
    EXPECT_EQ(shape.lfHeight, -MulDiv(8, dpi, 72));
    DeleteObject(font);
  }
}

// A name no width can fit (a user's own routine) leaves the font as it is: the list cuts that name.
TEST(WindowFontTest, AnOverlongNameDoesNotNarrowTheFont) {
  HFONT natural = CreateWindowFont(8, 96);
  HFONT font = CreateNameFittingFont(96, {"StrLen_RTL", std::string(200, 'W')});
  LOGFONTW shape{};
  GetObjectW(font, sizeof shape, &shape);
  EXPECT_EQ(shape.lfWidth, 0);
  EXPECT_EQ(WidthIn(font, "StrLen_RTL"), WidthIn(natural, "StrLen_RTL"));
  DeleteObject(font);
  DeleteObject(natural);
}

}  // namespace
}  // namespace strlenbv::win32
