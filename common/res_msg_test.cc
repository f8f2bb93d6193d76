/*
 * Tests the message tables: the same ids in each table, ascending order, length limits, exact
 * English texts quoted elsewhere, matching printf conversions in every language, sample foreign
 * rows and fallbacks. A local Pig Latin converter reproduces the whole Pig Latin table from the
 * English one, so the two tables must change together.
 */
#include "common/res_msg.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// A set collapses duplicates, so table sizes are checked separately.
std::set<int32_t> ids_of(const ResTable& table) {
  std::set<int32_t> ids;
  for (const ResEntry& e : table.entries) ids.insert(e.id);
  return ids;
}

TEST(ResMsg, EveryTableHoldsTheSame225IdsInOrder) {
  const std::set<int32_t> english = ids_of(res_tbl_english);
  ASSERT_EQ(225u, english.size());
  // These two ids are pinned as absent; looking them up gives "".
  EXPECT_EQ(0u, english.count(8043));
  EXPECT_EQ(0u, english.count(8044));
  for (const ResTable* table : res_languages()) {
    SCOPED_TRACE(std::string(table->name));
    // Comparing the size as well catches a duplicate id that the set would hide.
    EXPECT_EQ(225u, table->entries.size());
    EXPECT_EQ(english, ids_of(*table));
    for (std::size_t i = 1; i < table->entries.size(); ++i) {
      EXPECT_LT(table->entries[i - 1].id, table->entries[i].id);
    }
    for (const ResEntry& e : table->entries) {
      // The length stops at the first NUL, as a C string reader would.
      EXPECT_LE(std::string_view(e.text).size(), 255u) << e.id;
    }
  }
}

TEST(ResMsg, DirectoryOrder) {
  std::vector<std::string_view> names;
  for (const ResTable* table : res_languages()) names.push_back(table->name);
  EXPECT_EQ((std::vector<std::string_view>{"english", "french", "german",
                                           "italian", "spanish", "piglatin"}),
            names);
}

// An id paired with the exact English text expected for it.
struct Quoted {
  int32_t id;
  const char* text;
};

// English texts that other parts of the system quote word for word.
constexpr Quoted kQuotedEnglish[] = {
    {8001, "Fax Archive"},
    {8003, "Adding folder to archive, please wait..."},
    {8029, "(%d %s, %d unread)"},
    {8040, "%d Sent, %d Fail, %d Pend"},
    {8042, " Pg %d of %d, %d%%"},
    {9001, "none"}, {9004, "NOW"}, {9005, "Yes"}, {9006, "No"},
    {9007, "True"}, {9010, "Off"},
    {9201, "letter (11i)"}, {9202, "legal  (14i)"}, {9203, "a4     (297mm)"},
    {9301, "low"}, {9302, "medium"}, {9303, "high"}, {9304, "urgent"},
    {9401, "standard"}, {9402, "fine"},
    {9421, "on during call"}, {9422, "always on"}, {9423, "always off"},
    {9461, "hardware"}, {9462, "software"},
    {9501, "Normal"}, {9502, "Cancelled - idle"}, {9503, "Cancelled - sending"},
    {9504, "Busy"}, {9505, "Line drop"}, {9506, "Not a fax"},
    {9507, "No answer"}, {9508, "Voice encountered"}, {9509, "No dialtone"},
    {9510, "Rejected"}, {9511, "FIM failure"}, {9512, "Bad request"},
    {9513, "Under-run"}, {9514, "Bad modem"}, {9515, "Timed out"},
    {9516, "FIM died"}, {9517, "FIM unavailable"}, {9518, "Scheduling error"},
    {9519, "No file"}, {9520, "Bad file"}, {9521, "Modified - sending"},
    {9522, "Modified - idle"}, {9523, "User terminated"},
    {9524, "Job forwarded"}, {9525, "Queued"}, {9526, "Sending"},
    {9527, "Submitted"}, {9528, "Imaging error"}, {9529, "Waiting for LNP"},
    {9530, "Waiting for TNP"}, {9531, "No response from fwd host"},
    {9532, "No carrier"}, {9533, "External error"},
    {9534, "External unknown"}, {9535, "Loaded"}, {9536, "load-balanced"},
    {9537, "Device in use"},
    {9601, "Normal"}, {9602, "Rescheduled"}, {9603, "Expired"},
    {9604, "Max tries reached"}, {9605, "Cancelled"}, {9606, "Failed"},
    {9607, "Modified"}, {9608, "Queued"}, {9609, "Submitted"},
    {9610, "Sending"}, {9611, "User terminated"}, {9612, "Imaging failed"},
    {9613, "Job forwarded"}, {9614, "Connecting"}, {9615, "Disconnecting"},
    {9616, "Job un-forwarded"}, {9617, "External error"},
    {9618, "External unknown"}, {9619, "Loaded"}, {9620, "load-balanced"},
    {9701, "not running"}, {9703, "idle"}, {9704, "sending"},
    {9715, "dialing"}, {9718, "starting"},
    {9804, "Sending (%d) page %d of %d, %d%% done"},
    {9805, "Receiving (%s) %d pages received"},
    {9815, "Dialing (%d) [%s]"},
    {9901, "English"}, {9902, "Piglatin"}, {9903, "French"}, {9904, "German"},
    {9905, "Italian"}, {9906, "Spanish"}, {9907, "British"},
    {10001, "Status for %s fax job: %d"},
    {10003, "Submitted by: %-20.20s  E-mail      : %s"},
    {10020, "File %2d     : %3d pg%s  %s"},
    {10046, "TEL-QOR job %d: status %s"},
    {10047, "TEL-QOR group job %d"},
    {11001, "Name"}, {11003, "Fax #"}, {11008, "Zip Code"}, {11010, "Alias"},
};

// The const char* is compared as a string_view, by content.
TEST(ResMsg, QuotedEnglishTextsAreExact) {
  for (const Quoted& q : kQuotedEnglish) {
    EXPECT_EQ(q.text, res_load_string("english", q.id)) << q.id;
  }
}

// The printf conversions of a text, in order: flags, width, precision and
// conversion letter of each, with %% counted as one.
std::vector<std::string> conversions(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // Skips flags, then width and precision digits with '.', then l or h length letters; the next
    // character is taken as the conversion letter. "%-20.20s" yields one entry.
    std::size_t j = i + 1;
    while (j < text.size() && std::string_view("-+ #0").find(text[j]) != std::string_view::npos) ++j;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
    while (j < text.size() && (text[j] == 'l' || text[j] == 'h')) ++j;
    // A '%' with nothing after it yields no entry.
    if (j < text.size()) out.emplace_back(text.substr(i, j - i + 1));
    // Setting i to j lets the loop's ++i step past the letter; for "%%", j points at the second
    // '%', which becomes the letter, so the pair counts once.
    i = j;
  }
  return out;
}

TEST(ResMsg, ConversionParserSeesFlagsWidthsAndPercent) {
  EXPECT_EQ((std::vector<std::string>{"%-20.20s", "%s"}),
            conversions("Submitted by: %-20.20s  E-mail      : %s"));
  EXPECT_EQ((std::vector<std::string>{"%d", "%d", "%d", "%%"}),
            conversions(" Pg %d of %d, %d%%"));
}

// Matching conversion lists per id mean that any language takes the same printf arguments. More
// than 40 English texts with conversions keep the check from passing on texts with none.
TEST(ResMsg, EveryLanguageTakesTheSamePrintfArguments) {
  int with_arguments = 0;
  for (const ResEntry& e : res_tbl_english.entries) {
    const std::vector<std::string> english = conversions(e.text);
    if (!english.empty()) ++with_arguments;
    for (const ResTable* table : res_languages()) {
      EXPECT_EQ(english, conversions(res_load_string(table->name, e.id)))
          << table->name << " " << e.id;
    }
  }
  EXPECT_GT(with_arguments, 40);
}

// The bytes follow the ISO 8859-1 tables as they stand.
TEST(ResMsg, ForeignRows) {
  EXPECT_EQ("Ja", res_load_string("GERMAN", 9005));
  EXPECT_EQ("Envoi (%d) page %d / %d, %d%% fini", res_load_string("french", 9804));
  EXPECT_EQ("Sendet (%d) S. %d v. %d, %d%% erledigt", res_load_string("german", 9804));
  EXPECT_EQ("S\354", res_load_string("italian", 9005));
  EXPECT_EQ("S\355", res_load_string("spanish", 9005));
  EXPECT_EQ("urgentay", res_load_string("piglatin", 9304));
}

// An unknown, null, empty or "british" language reads English; an unknown id reads "".
TEST(ResMsg, UnknownLanguagesAndIdsFallBack) {
  EXPECT_EQ("Yes", res_load_string("swahili", 9005));
  const char* unset = nullptr;  // as a getter returns an empty field
  EXPECT_EQ("Yes", res_load_string(unset, 9005));
  EXPECT_EQ("Yes", res_load_string("", 9005));
  EXPECT_EQ("Yes", res_load_string("british", 9005));
  EXPECT_EQ("", res_load_string("english", 8043));
  EXPECT_EQ("", res_load_string("french", 0));
  EXPECT_EQ(&res_tbl_spanish, &res_load_resource("Spanish"));
}

// Pig Latin of one word: a leading vowel keeps the word and adds "ay";
// otherwise the leading consonants (y is a vowel past the first letter, a u
// after q goes with the q) move behind it before "ay". Case follows the word.
std::string pig_word(std::string w) {
  auto vowel = [](char c) { return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos; };
  std::size_t i = 0;
  while (i < w.size() && !(vowel(w[i]) || (i > 0 && (w[i] == 'y' || w[i] == 'Y')))) ++i;
  // For "queued", the scan stops at u after q, so the u joins the q: "eued" + "qu" + "ay".
  if (i > 0 && i < w.size() && (w[i - 1] == 'q' || w[i - 1] == 'Q') && (w[i] == 'u' || w[i] == 'U')) ++i;
  // A word with no vowel moves nothing: "bps" becomes "bpsay".
  std::string out = w.substr(i) + w.substr(0, i) + "ay";
  // All-capitals needs two or more letters, so a lone capital is handled as a capitalised word.
  bool all_upper = w.size() > 1;
  for (char c : w) all_upper = all_upper && std::isupper(static_cast<unsigned char>(c));
  auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  if (all_upper) {
    for (char& c : out) c = upper(c);
  } else if (std::isupper(static_cast<unsigned char>(w[0]))) {
    for (char& c : out) c = lower(c);
    out[0] = upper(out[0]);
  }
  return out;
}

// Conversions are copied verbatim, so their letters are never converted; each run of ASCII letters
// becomes one word, and every other character is copied.
std::string pig_text(std::string_view text) {
  std::string out;
  const std::vector<std::string> convs = conversions(text);
  std::size_t next_conv = 0;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (std::size_t i = 0; i < text.size();) {
    // At each '%', the next conversion in order is copied whole; "%d%%" takes "%d" and then "%%".
    if (text[i] == '%' && next_conv < convs.size()) {
      out += convs[next_conv];
      i += convs[next_conv++].size();
    } else if (letter(text[i])) {
      std::size_t j = i;
      while (j < text.size() && letter(text[j])) ++j;
      out += pig_word(std::string(text.substr(i, j - i)));
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

TEST(ResMsg, PigLatinWordRule) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"urgent", "urgentay"}, {"fax", "axfay"}, {"Fax", "Axfay"},
      {"NOW", "OWNAY"}, {"queued", "euedquay"}, {"Yes", "Esyay"},
      {"bps", "bpsay"}, {"style", "ylestay"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, pig_word(c.in)) << c.in;
  EXPECT_EQ("Endingsay (%d) agepay %d ofay %d, %d%% oneday",
            pig_text("Sending (%d) page %d of %d, %d%% done"));
}

// Every Pig Latin row must equal the rule applied to its English text, so an English edit needs
// the matching Pig Latin edit.
TEST(ResMsg, PigLatinTableFollowsTheRule) {
  for (const ResEntry& e : res_tbl_english.entries) {
    EXPECT_EQ(pig_text(e.text), res_load_string("piglatin", e.id)) << e.id;
  }
}

}  // namespace
