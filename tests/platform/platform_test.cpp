// Page protection, the OS error text, the counter and the regional formats.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/counter.h"
#include "platform/fault_guard.h"
#include "platform/mirrored_pages.h"
#include "platform/os_error.h"
#include "platform/page_protection.h"
#include "platform/regional_formats.h"

namespace strlenbv {
namespace {

bool Readable(const volatile char* p) {
  try {
    RunGuarded([&] { (void)*p; });
    return true;
  } catch (const CandidateFault&) {
    return false;
  }
}

TEST(PageProtection, ProtectsTheWholePageAndRestoresOnEveryExit) {
  std::unique_ptr<char, decltype(&std::free)> page(
      static_cast<char*>(std::aligned_alloc(kPageSize, 2 * kPageSize)), &std::free);
  {
    PageProtection protection(page.get() + 100);
    EXPECT_FALSE(Readable(page.get()));
    EXPECT_FALSE(Readable(page.get() + kPageSize - 1));
    EXPECT_TRUE(Readable(page.get() + kPageSize));
  }
  EXPECT_TRUE(Readable(page.get()));
  try {
    PageProtection protection(page.get());
    throw std::runtime_error("test ends early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(Readable(page.get()));
  page.get()[0] = 1;  // writable again too
}

// Where a write faults, and at which address.
uintptr_t WriteFaultAddress(volatile char* p) {
  try {
    RunGuarded([&] { *p = 1; });
  } catch (const CandidateFault& fault) {
    return fault.info().address;
  }
  return 0;
}

TEST(MirroredPages, TheReadOnlyViewShowsTheWritesAndRefusesItsOwn) {
  for (const bool guarded : {false, true}) {
    MirroredPages pages(kPageSize + 1, guarded);
    ASSERT_EQ(pages.Size(), 2 * kPageSize);
    char* const w = pages.Writable();
    const char* const r = pages.ReadOnly(w);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % kPageSize, 0u);
    EXPECT_EQ(r[kPageSize + 5], 0);
    w[kPageSize + 5] = 'Q';
    EXPECT_EQ(r[kPageSize + 5], 'Q');
    char* const rw = const_cast<char*>(r);
    EXPECT_EQ(WriteFaultAddress(rw + kPageSize + 5), reinterpret_cast<uintptr_t>(r) + kPageSize + 5);
    EXPECT_EQ(w[kPageSize + 5], 'Q');
    // The guards lie around both views (without them the neighbours are whatever the system put there).
    if (guarded) {
      EXPECT_FALSE(Readable(r - 1));
      EXPECT_FALSE(Readable(r + pages.Size()));
      EXPECT_FALSE(Readable(w - 1));
      EXPECT_FALSE(Readable(w + pages.Size()));
    }
  }
}

TEST(ReadOnlyPages, RefuseWritesToTheirWholePagesOnlyAndGiveThemBack) {
  alignas(kPageSize) static char area[3 * kPageSize];
  {
    const ReadOnlyPages readOnly(area + 1, 2 * kPageSize);  // the second page only
    EXPECT_EQ(readOnly.Begin(), area + kPageSize);
    EXPECT_EQ(readOnly.End(), area + 2 * kPageSize);
    EXPECT_EQ(WriteFaultAddress(area + kPageSize + 7), reinterpret_cast<uintptr_t>(area + kPageSize + 7));
    EXPECT_EQ(WriteFaultAddress(area + kPageSize - 1), 0u);
    EXPECT_EQ(WriteFaultAddress(area + 2 * kPageSize), 0u);
  }
  EXPECT_EQ(WriteFaultAddress(area + kPageSize + 7), 0u);
}

TEST(PageProtection, RefusalIsAnOsError) {
  // A page that is not mapped cannot change its protection.
  EXPECT_THROW(PageProtection(reinterpret_cast<void*>(uintptr_t{0x1000})), OsError);
}

TEST(OsError, Texts) {
  EXPECT_EQ(OsErrorText(0), "A call to an OS function failed");
  EXPECT_EQ(OsErrorText(2), "System Error.  Code: 2.\nNo such file or directory");
  try {
    RaiseOsError(13);
  } catch (const OsError& error) {
    EXPECT_EQ(error.code(), 13);
    EXPECT_STREQ(error.what(), "System Error.  Code: 13.\nPermission denied");
  }
}

TEST(Counter, SystemCounterIsMonotonicNanoseconds) {
  int64_t frequency = 0, first = 0, second = 0;
  ASSERT_TRUE(SystemCounter().QueryFrequency(frequency));
  EXPECT_EQ(frequency, 1'000'000'000);
  ASSERT_TRUE(SystemCounter().QueryCounter(first));
  ASSERT_TRUE(SystemCounter().QueryCounter(second));
  EXPECT_LE(first, second);
}

TEST(RegionalFormats, LongTimeAndElapsed) {
  RegionalFormats h24;  // 24 hours, no leading zero
  RegionalFormats h24zero;
  h24zero.hourLeadingZero = true;
  RegionalFormats h12;
  h12.twelveHour = true;
  RegionalFormats h12before = h12;
  h12before.markerBeforeTime = true;
  h12before.amMarker = "vorm.";
  const struct {
    const RegionalFormats& formats;
    int hour, minute, second;
    const char* text;
  } cases[] = {
      {h24, 0, 4, 37, "0:04:37"},
      {h24, 23, 59, 5, "23:59:05"},
      {h24zero, 9, 5, 7, "09:05:07"},
      {h12, 0, 4, 37, "12:04:37 AM"},
      {h12, 13, 0, 0, "1:00:00 PM"},
      {h12, 12, 30, 0, "12:30:00 PM"},
      {h12before, 8, 1, 2, "vorm. 8:01:02"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLongTime(c.formats, c.hour, c.minute, c.second), c.text);
  EXPECT_EQ(FormatElapsed(h24, 277.9), "0:04:37");
  EXPECT_EQ(FormatElapsed(h24, 86400 + 61), "0:01:01");
}

TEST(RegionalFormats, ReadFromTheEnvironmentLocale) {
  setenv("LC_ALL", "C", 1);
  const RegionalFormats formats = ReadRegionalFormats();
  unsetenv("LC_ALL");
  EXPECT_FALSE(formats.twelveHour);
  EXPECT_TRUE(formats.hourLeadingZero);  // the C locale writes %H:%M:%S
  EXPECT_EQ(formats.decimalSeparator, ".");
  std::tm date{};
  date.tm_year = 126;
  date.tm_mon = 11;
  date.tm_mday = 22;
  EXPECT_EQ(FormatShortDate(formats, date), "12/22/26");
}

// The process's locale as the GUI library leaves it, for one scope.
class ScopedProcessLocale {
 public:
  explicit ScopedProcessLocale(const char* name) : previous_(setlocale(LC_ALL, nullptr)) {
    setlocale(LC_ALL, name);
  }
  ~ScopedProcessLocale() { setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

// ps_AF writes its decimal separator U+066B in two bytes (only the first used to be kept) and puts
// the month's name into its short date (the command-line tool used to write C's "December" there,
// the GUI the locale's own).
TEST(RegionalFormats, SeveralByteSeparatorAndTheLocalesOwnNamesWhateverTheProcessLocale) {
  constexpr const char* kPashto = "ps_AF.UTF-8";
  const locale_t pashto = newlocale(LC_ALL_MASK, kPashto, static_cast<locale_t>(0));
  if (pashto == static_cast<locale_t>(0)) GTEST_SKIP() << kPashto << " is not installed (locales-all)";
  const std::string december = nl_langinfo_l(MON_12, pashto);
  freelocale(pashto);

  setenv("LC_ALL", kPashto, 1);
  const RegionalFormats formats = ReadRegionalFormats();
  unsetenv("LC_ALL");
  EXPECT_EQ(formats.decimalSeparator, "\u066B");
  EXPECT_EQ(FormatFixed(2445.36, 1, formats.decimalSeparator), "2445\u066B4");

  std::tm date{};
  date.tm_year = 126;
  date.tm_mon = 11;
  date.tm_mday = 22;
  const std::string underC = FormatShortDate(formats, date);
  EXPECT_NE(underC.find(december), std::string::npos) << underC;
  EXPECT_EQ(underC.find("December"), std::string::npos) << underC;
  {
    ScopedProcessLocale likeTheGui(kPashto);
    EXPECT_EQ(FormatShortDate(formats, date), underC);
  }
}

}  // namespace
}  // namespace strlenbv
