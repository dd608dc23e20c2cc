/*
 * Fixes the exact results of the text helpers and of Regex, mostly at the edges: characters
 * outside ASCII, broken UTF-8, empty pieces, rounding and malformed input. Strings are held as
 * UTF-8, while lengths and positions count UTF-16 units. Bad bytes are replaced or passed through,
 * whereas bad numbers, patterns and encodings throw FormatFailure or make TryParse come back
 * empty.
 */
#include "engine/base/text/text.h"

#include <gmock/gmock.h>

#include "engine/base/failure.h"
#include "engine/base/text/regex.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

TEST(Text, CountsInUtf16Units) {
  const std::string mixed = "aé中😀";
  // The emoji is a surrogate pair, so the count is 1 + 1 + 1 + 2 = 5. ToAscii below likewise
  // writes two question marks for it.
  EXPECT_EQ(text::Utf16Length(mixed), 5);
  EXPECT_EQ(text::ToUtf16(mixed), u"aé中😀");
  EXPECT_EQ(text::FromUtf16(u"aé中😀"), mixed);
  EXPECT_EQ(text::Substring(mixed, 2), "中😀");
  // Unit 4 is the second half of the emoji, and 4 + 2 also runs past the length of 5.
  EXPECT_THROW(text::Substring(mixed, 4, 2), RangeFailure);
  EXPECT_EQ(text::ToAscii(mixed), "a????");
  // The cut-off sequence, the encoded surrogate and the lone lead byte become one U+FFFD each. The
  // literal is in two parts because the hex escape would otherwise take in the "a".
  EXPECT_EQ(text::ToUtf16("\xE4\xB8"
                          "a\xED\xA0\x80\xF0"),
            u"\uFFFDa\uFFFD\uFFFD");
  // Units are compared, not code points: the emoji starts with 0xD83D, which is below 0xFF21,
  // although its code point is higher.
  EXPECT_EQ(text::CompareOrdinal("😀", "\uFF21"), -1);
}

TEST(Text, DecodesByTheByteOrderMark) {
  // UTF-8 with and without a mark, UTF-16 in both byte orders, and UTF-32. The last mark begins
  // with the same FF FE as the third, so the longer one has to be recognised first.
  const Bytes files[] = {{0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD},
                         {0xE4, 0xB8, 0xAD},
                         {0xFF, 0xFE, 0x2D, 0x4E},
                         {0xFE, 0xFF, 0x4E, 0x2D},
                         {0xFF, 0xFE, 0, 0, 0x2D, 0x4E, 0, 0}};
  for (const Bytes& file : files) EXPECT_EQ(text::Decode(file), "中");
}

TEST(Text, SplitsTrimsAndChangesCase) {
  EXPECT_THAT(text::Split(",a,,b,", ','), ElementsAre("", "a", "", "b", ""));
  EXPECT_THAT(text::Split("a::::b", "::", text::Empties::Drop), ElementsAre("a", "b"));
  EXPECT_THAT(text::Lines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b", "c"));
  EXPECT_EQ(text::Trim("\u3000 a b\u00A0\n"), "a b");
  EXPECT_EQ(text::Trim("///", "/"), "");
  // Replaced text is not searched again: the first two letters become "a" and the third is copied,
  // where a rescan would end at "a".
  EXPECT_EQ(text::Replace("aaa", "aa", "a"), "aa");
  EXPECT_EQ(text::ToLower("AÉЖŸ中\xFF"), "aéжÿ中\xFF");
  EXPECT_EQ(text::ToUpper("aéжÿ÷"), "AÉЖŸ÷");
  EXPECT_TRUE(text::EndsWithIgnoreCase("A.PNG", ".png"));
  std::vector<std::string> names = {"b", "B", "a2", "A1", "_z", "9"};
  // Case only breaks ties: "A1" comes before "a2" by its digit, and "b" before "B" because nothing
  // else differs.
  std::ranges::sort(names, [](auto& a, auto& b) { return text::Collate(a, b) < 0; });
  EXPECT_THAT(names, ElementsAre("_z", "9", "A1", "a2", "b", "B"));
}

TEST(Text, ParsesStrictly) {
  EXPECT_EQ(text::Parse<int>(" +12 "), 12);
  EXPECT_EQ(text::Parse<float>("-.5e1"), -5);
  // A number too small for a float becomes 0, but one too large, such as 1e40 below, is refused.
  EXPECT_EQ(text::Parse<float>("1e-60"), 0);
  EXPECT_TRUE(text::Parse<bool>("TRUE"));
  for (const char* bad : {"", "+", "+-1", "1x", "1.0", "0x10", "2147483648"})
    EXPECT_FALSE(text::TryParse<int>(bad)) << bad;
  for (const char* bad : {"", ".", "1,5", "1e", "inf", "1e40"}) EXPECT_FALSE(text::TryParse<float>(bad)) << bad;
  EXPECT_THROW(text::Parse<uint8_t>("-1"), FormatFailure);
}

TEST(Text, PrintsNumbers) {
  // Halves round away from zero, so 2.5 with F0 gives 3. A value that rounds to zero loses its
  // minus sign, D2 pads the digits without counting the sign, and a second section after ";"
  // formats negative numbers.
  const struct {
    text::Argument value;
    const char *format, *printed;
  } cases[] = {
      {0.1f, "", "0.1"},
      {100.0, "", "100"},
      {1e20, "", "1E+20"},
      {1e-5f, "", "1E-05"},
      {0.0001, "", "0.0001"},
      {16777216.0f, "", "16777216"},
      {-0.0f, "", "0"},
      {NAN, "F2", "NaN"},
      {true, "", "True"},
      {2.5, "F0", "3"},
      {9.995, "F2", "10.00"},
      {-0.001, "f1", "0.0"},
      {0.05f, "F1", "0.1"},
      {3, "F", "3.00"},
      {-5, "D2", "-05"},
      {0, "D", "0"},
      {1234567.891, "N", "1,234,567.89"},
      {-1, "X", "FFFFFFFF"},
      {10, "x2", "0a"},
      {0.256, "P1", "25.6 %"},
      {1234.5, "E2", "1.23E+003"},
      {1234.5, "G2", "1.2E+03"},
      {0.5, "0.00", "0.50"},
      {0.05, "0.##", "0.05"},
      {1234.5, "#,#.##", "1,234.5"},
      {0.5, "#,#.##", ".5"},
      {0, "#,#.##", ""},
      {1200, "#,#.##", "1,200"},
      {7, "00", "07"},
      {123, "00", "123"},
      {0.125, "0.#%", "12.5%"},
      {-3, "0;(0)", "(3)"},
  };
  for (const auto& [value, format, printed] : cases) EXPECT_EQ(text::ToString(value, format), printed) << format;
  // D takes whole numbers only.
  EXPECT_THROW(text::ToString(1.5, "D2"), FormatFailure);
}

TEST(Text, FillsRunTimePatterns) {
  // "{{" gives one brace, and of the three closing ones the first ends the item and the other two
  // give one brace. Width counts characters, not bytes, so "中" gets two spaces, on the left for 3
  // and on the right for -3. An unused argument is no error.
  EXPECT_EQ(text::Format("{2}{{{0,3}|{0,-3}|{1:F2}}}", "中", 1.0f, false, "unused"), "False{  中|中  |1.00}");
  for (const char* bad : {"{", "}", "{}", "{1}", "{-1}", "{a}", "{0,x}", "{0,999999999}"}) {
    EXPECT_THROW(text::Format(bad, 1), FormatFailure) << bad;
  }
}

TEST(Text, FillsAKeptTextInItsOwnStorage) {
  std::string kept = "a longer text than the one that replaces it";
  // The new text is shorter than the old, so it fits the storage already held; an unchanged
  // pointer shows that no other string was moved in.
  const char* const storage = kept.data();
  text::FormatInto(kept, "{0},[{1:F2}]", 12, -3.255f);
  EXPECT_EQ(kept, "12,[-3.26]");
  EXPECT_EQ(kept.data(), storage);
}

TEST(Text, EncodesBase64AndUrls) {
  for (const auto& [plain, encoded] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(text::ToBase64(AsBytes(plain)), encoded);
    EXPECT_EQ(text::FromBase64(encoded), ToBytes(plain));
  }
  // In turn: padding missing, too much padding, a letter after the padding, and a character
  // outside the alphabet.
  for (const char* bad : {"Zg", "Z===", "Zg=a", "Z*=="}) EXPECT_THROW(text::FromBase64(bad), FormatFailure) << bad;
  EXPECT_EQ(text::UrlEscape("a b:é"), "a+b%3a%c3%a9");
  EXPECT_EQ(text::UrlEscape("a b:", text::UrlStyle::Component), "a%20b%3A");
  // "%zz" is not a valid escape and stays as it is, while the plus becomes a space and the two
  // escaped bytes join into "é".
  EXPECT_EQ(text::UrlUnescape("a+%zz%C3%a9"), "a %zzé");
}

TEST(Regex, FindsReplacesAndSplits) {
  const Regex pair(R"((\w+)=(\d+)?)");
  // The optional group took no part in the match and still has its place, as an empty string.
  EXPECT_THAT(pair.Find("- 名=")->groups, ElementsAre("名=", "名", ""));
  EXPECT_EQ(pair.Replace("a=1 b=2", "$2$$$1"), "1$a 2$b");
  // "x*" matches the empty string before "中", then "x", then the empty string at the end, which
  // makes three dashes.
  EXPECT_EQ(Regex("x*").Replace("中x", "-"), "-中--");
  EXPECT_THAT(Regex(R"(\s+)").Split("a \xFF b"), ElementsAre("a", "\xFF", "b"));
  EXPECT_TRUE(Regex(Regex::Escape("A.(b)"), Regex::Case::Ignore).IsMatch("a.(B)"));
  EXPECT_THROW(Regex("("), FormatFailure);
}

}  // namespace
}  // namespace quorvel
