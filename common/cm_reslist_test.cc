/*
 * Checks the listings row by row. Each obj-resource is flattened into "rname|rdesc|rtype|rdflt",
 * so whole bags compare as vectors of strings, and the expected texts show which optional members
 * each table sets.
 */
#include "common/cm_reslist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of a listing as "rname|rdesc|rtype|rdflt".
std::vector<std::string> rows(const TqxPtr& bag) {
  std::vector<std::string> out;
  for (TqxObj* item : TqxItems(bag.get())) {
    const char* name = Tqx_Get_Char(item, "rname");
    const char* desc = Tqx_Get_Char(item, "rdesc");
    // An unset rtype or rdflt reads as -1, as the flow rows "soft|software|-1|-1" show, so the
    // text tells set members from unset ones.
    out.push_back(std::string(name ? name : "") + "|" + (desc ? desc : "") + "|" +
                  std::to_string(Tqx_Get_Word(item, "rtype")) + "|" +
                  std::to_string(Tqx_Get_Bool(item, "rdflt")));
  }
  return out;
}

TEST(CmResList, MembersByTable) {
  EXPECT_EQ((std::vector<std::string>{"soft|software|-1|-1", "hard|hardware|-1|-1"}),
            rows(cm_flow_list("english")));
  EXPECT_EQ((std::vector<std::string>{"l|niedrig|-1|0", "m|mittel|-1|1", "h|hoch|-1|0",
                                      "u|dringend|-1|0"}),
            rows(cm_prior_list("german")));
  EXPECT_EQ((std::vector<std::string>{"fine|fine|-1|1", "std|standard|-1|0"}),
            rows(cm_reso_list("english")));
  // rtype holds the language id, and only rows with the listed flag appear.
  EXPECT_EQ((std::vector<std::string>{"english|English|9901|1", "british|British|9907|0",
                                      "french|French|9903|0", "german|German|9904|0",
                                      "italian|Italian|9905|0", "spanish|Spanish|9906|0"}),
            rows(cm_lang_list("english")));
}

TEST(CmResList, ResultListsKeepEveryRowInOrder) {
  const std::vector<std::string> attempts = rows(cm_aresult_list("english"));
  ASSERT_EQ(37u, attempts.size());
  EXPECT_EQ("CANCEL|Cancelled - idle|2|-1", attempts[1]);
  // The keyword keeps its trailing blanks, "BUSY  ", as the table stores them.
  EXPECT_EQ("BUSY  |Busy|4|-1", attempts[3]);
  EXPECT_EQ("DEVUSE|Device in use|28|-1", attempts[36]);
  const std::vector<std::string> requests = rows(cm_rresult_list("english"));
  ASSERT_EQ(21u, requests.size());
  EXPECT_EQ("EXPIRE|Expired|1012|-1", requests[12]);
  EXPECT_EQ(3, Tqx_Bcount(cm_pglen_list("french").get()));
  // A language name that is not known still yields every row, here 3.
  EXPECT_EQ(3, Tqx_Bcount(cm_spkr_list("piglatin").get()));
}

}  // namespace
