/*
 * Tests the entry URL builder and the percent-encoder directly. The checks cover the order of the
 * fixed fields and the joiner for given report URLs, and the reduction to a bare name by grid
 * error. They also cover the encoding of each byte class, and that hostile text neither breaks the
 * request target nor leaks out of its own value. Decoded queries are compared with the field list
 * that zvreporttest::ExpectedReportFields builds.
 */
#include "hash_check_query.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "portal_config.h"
#include "report_test_support.h"

namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Reorders the arguments: the helper takes launcher before value, here grid before launcher.
Parameters Expected(const std::string& program, int32_t grid, int32_t launcher, const std::string& value) {
  return zvreporttest::ExpectedReportFields(program, grid, launcher, value);
}

TEST(HashCheckQuery, EntryUrlHasTheFixedFieldsInOrder) {
  EXPECT_EQ(BuildHashCheckEntryUrl("http://stats.test.example/hc.asp", "MyGame",
                                   "C:\\Users\\p\\AppData\\Roaming\\zarvo\\ZVWizard24.exe.zip", 5011, 0),
            "http://stats.test.example/hc.asp?GameCode=MyGame&contentType=hashcheck&iRunType=0&IsPageStyle=0"
            "&IsAgree=0&IsAgreeStartPage=0&iReturnGridError=0&iReturnLauncherError=5011"
            "&strErrorFileName=ZVWizard24.exe.zip");
  // An empty report URL takes the default page, the launcher error -1 is printed with its sign,
  // and grid 9999 keeps the text "x" unreduced.
  EXPECT_EQ(BuildHashCheckEntryUrl("", "G", "x", -1, kHashCheckClosingGridError),
            std::string(kPortalDefaultReportUrl) +
                "?GameCode=G&contentType=hashcheck&iRunType=0&IsPageStyle=0&IsAgree=0&IsAgreeStartPage=0"
                "&iReturnGridError=9999&iReturnLauncherError=-1&strErrorFileName=x");
  // A page with a query of its own keeps it; the report's fields follow it.
  EXPECT_EQ(BuildHashCheckEntryUrl("http://s.example/r.asp?site=7", "G", "x", 1, 0).substr(0, 45),
            "http://s.example/r.asp?site=7&GameCode=G&cont");
  // A fragment is never sent: the fields go before it, and a '?' inside it starts no query.
  EXPECT_EQ(BuildHashCheckEntryUrl("http://s.example/r.asp#top?a=1", "G", "x", 1, 0).substr(0, 33),
            "http://s.example/r.asp?GameCode=G");
  // The query stays and the fragment is dropped, so the joiner is '&'.
  EXPECT_EQ(BuildHashCheckEntryUrl("http://s.example/r.asp?site=7#top", "G", "x", 1, 0).substr(0, 40),
            "http://s.example/r.asp?site=7&GameCode=G");
  EXPECT_EQ(HashCheckReportUrlOrDefault(""), kPortalDefaultReportUrl);
  EXPECT_EQ(HashCheckReportUrlOrDefault("http://a.example/r"), "http://a.example/r");
}

TEST(HashCheckQuery, FileEntriesCarryTheBareNameAndTheClosingEntryItsTextWhole) {
  // The expected "c.zip" shows that high bytes in the folder name do not disturb the search for
  // the last separator.
  const std::string korean_folder = "C:\\\xB0\xD4\xC0\xD3\\";  // a folder with a Korean name
  const struct {
    const char* what;
    std::string value;
    int32_t grid;
    std::string sent;
  } cases[] = {
      {"folder then c.zip", "C:\\a\\b\\c.zip", 0, "c.zip"},
      {"forward slashes", "/a/b/c.zip", 0, "c.zip"},
      {"mixed separators", "C:\\a/b\\c.zip", 0, "c.zip"},
      {"no folder", "c.zip", 0, "c.zip"},
      {"Korean folder", korean_folder + "c.zip", 0, "c.zip"},
      {"trailing separator leaves nothing", "C:\\a\\", 0, ""},
      {"any grid error but 9999 reduces", "C:\\a\\c.zip", 1, "c.zip"},
      {"closing entry keeps slashes", "a/b c\\d", kHashCheckClosingGridError, "a/b c\\d"},
  };
  // Each case is decoded back to all nine fields and compared; a failure names the case and the
  // URL.
  for (const auto& c : cases) {
    const std::string url = BuildHashCheckEntryUrl("http://s.example/r", "G", c.value, 5011, c.grid);
    EXPECT_EQ(zvreporttest::DecodeQuery(url), Expected("G", c.grid, 5011, c.sent)) << c.what << ": " << url;
  }
}

TEST(HashCheckQuery, ValuesAreEncodedOnlyWhereAQueryCannotCarryThem) {
  const struct {
    const char* what;
    std::string value;
    const char* encoded;
  } cases[] = {
      {"a description stays readable", "Windows 6.1.7601_Service Pack 1(32) , Browser:IE 8.0 , Avatar Ver:0",
       "Windows%206.1.7601_Service%20Pack%201(32)%20,%20Browser:IE%208.0%20,%20Avatar%20Ver:0"},
      {"query delimiters, escape and plus", "a&b=c;d#e%f+g", "a%26b%3Dc%3Bd%23e%25f%2Bg"},
      {"an escape-looking text is escaped again", "%41%2", "%2541%252"},
      {"control bytes and DEL", "\r\n\t\x01\x7f", "%0D%0A%09%01%7F"},
      {"CP949 bytes", "IE \xC0\xCD\xBD\xBA", "IE%20%C0%CD%BD%BA"},
      {"characters no URL carries", "\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"slashes cannot form dot segments", "a/../b/./c", "a%2F..%2Fb%2F.%2Fc"},
      {"what a query carries safely stays", "AZaz09-._~!$'()*,:@?", "AZaz09-._~!$'()*,:@?"},
      {"a zero byte", std::string("a\0b", 3), "a%00b"},
      {"empty", "", ""},
  };
  // Compares exact encoded text, so the hex case and which punctuation stays literal are both
  // checked.
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEncodeQueryValue(c.value), c.encoded) << c.what;
  }
}

TEST(HashCheckQuery, HostileTextStaysInsideItsValue) {
  std::string every_byte;
  // All 256 byte values, the zero byte included.
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  const std::vector<std::string> hostile = {
      every_byte,   "x&GameCode=evil&iReturnGridError=0",
      "x#fragment", "x HTTP/1.1\r\nHost: evil.example\r\n\r\n",
      "=&&==;;",    "+ %20 %zz %",
  };
  for (const std::string& text : hostile) {
    // As the program name, as a file name and as the closing text.
    const std::string url = BuildHashCheckEntryUrl("http://s.example/r", text, text, 5011, kHashCheckClosingGridError);
    // Strips scheme and host, leaving the path and query as they stand in the request line.
    const std::string target = url.substr(std::string("http://s.example").size());
    EXPECT_EQ(zvreporttest::RequestTargetFault(target), "") << url;
    EXPECT_EQ(zvreporttest::DecodeQuery(url), Expected(text, kHashCheckClosingGridError, 5011, text)) << url;

    // Under a non-closing grid error the value is reduced at its last separator, and every_byte
    // holds both '/' and '\\'. So only the field count and names are checked here.
    const std::string name_url = BuildHashCheckEntryUrl("http://s.example/r", "G", "C:\\d\\" + text, 5011, 0);
    const auto decoded = zvreporttest::DecodeQuery(name_url);
    // Nine fields means the text added no parameter of its own.
    ASSERT_EQ(decoded.size(), 9u) << name_url;
    EXPECT_EQ(decoded[0], (std::pair<std::string, std::string>("GameCode", "G")));
    EXPECT_EQ(decoded[8].first, "strErrorFileName");
  }
}

}  // namespace
