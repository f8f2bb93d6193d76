/*
 * Checks that request ids are read into the right fields, that written forms read back unchanged,
 * that gseqno is preferred over seqno, and how types are normalised; the last test covers the ltag
 * bag functions.
 */
#include "common/cm_reqid.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cm_ltag.h"

namespace {

// A parsed request id as "type seqno memno queue|client|ref", or "null".
std::string parsed(std::string_view text, int32_t default_type = CM_REQ_REGULAR) {
  TqxPtr r = cm_str_to_reqid(text, default_type);
  if (!r) return "null";
  auto str = [&](const char* field) {
    const char* v = Tqx_Get_Char(r.get(), field);
    return std::string(v ? v : "");
  };
  return std::to_string(Tqx_Get_Enum(r.get(), "reqtype")) + " " +
         std::to_string(Tqx_Get_Long(r.get(), "seqno")) + " " +
         std::to_string(Tqx_Get_Word(r.get(), "memno")) + " " + str("queue") + "|" +
         str("clientid") + "|" + str("appref");
}

TEST(CmReqid, Reading) {
  struct Case { const char* text; const char* want; };
  // The 36-character client id is cut to 31, and the 33-character queue name before "-5" exceeds
  // 31 and is refused.
  const Case cases[] = {
      {"1234", "1284 1234 0 ||"},
      {"123-4", "1283 123 4 ||"},
      {"g-77", "1283 77 0 ||"},
      {"G-77-3", "1283 77 3 ||"},
      {"q1-55", "1284 55 0 q1||"},
      {"r-a\\-b:c", "1281 0 0 |a-b|c"},
      {"r-inv42", "1281 0 0 ||inv42"},
      {"gr-acct:inv42", "1283 0 0 |acct|inv42"},
      {"r-acct:x:y", "1281 0 0 |acct|x:y"},
      {"r-abcdefghijklmnopqrstuvwxyz0123456789:ref", "1281 0 0 |abcdefghijklmnopqrstuvwxyz01234|ref"},
      {"r-acct:inv-2", "1283 0 2 |acct|inv"},
      {"0", "null"},
      {"12x", "null"},
      {"g-0", "null"},
      {"g-", "null"},
      {"g77", "null"},
      {"", "null"},
      {"12-x", "null"},
      {"12-", "null"},
      {"12-3-4", "null"},
      {"99999999999", "null"},
      {"r-", "null"},
      {"abcdefghijklmnopqrstuvwxyz0123456-5", "null"},
  };
  // Using CM_REQ_RECV (1284) as the default shows which cases keep the default type, as distinct
  // from regular 1281 and group 1283.
  for (const Case& c : cases) EXPECT_EQ(c.want, parsed(c.text, CM_REQ_RECV)) << c.text;
  EXPECT_EQ("1281 1234 0 ||", parsed("1234"));
}

TEST(CmReqid, WrittenFormsReadBack) {
  // The last literal holds one backslash escaped by another.
  const char* texts[] = {"1234", "g-77", "g-77-3", "r-acct:inv42", "gr-acct:inv42",
                         "r-a\\-b:c", "r-x\\:y", "r-back\\\\slash"};
  for (const char* text : texts) {
    TqxPtr r = cm_str_to_reqid(text, CM_REQ_REGULAR);
    ASSERT_TRUE(r) << text;
    EXPECT_EQ(text, cm_reqid_to_str(r.get()));
  }
  // Read without a prefix, a member still becomes a group member and is written back with g-.
  TqxPtr member = cm_str_to_reqid("123-4", CM_REQ_REGULAR);
  EXPECT_EQ("g-123-4", cm_reqid_to_str(member.get()));
}

TEST(CmReqid, GroupSequenceNumberWinsWhenSet) {
  TqxPtr r(Tqx_Build_Obj("obj-reqid"));
  // With no type set, the plain seqno is written; once the type is group and gseqno is set, 77
  // replaces 5.
  Tqx_Set_Long(r.get(), "seqno", 5);
  EXPECT_EQ("5", cm_reqid_to_str(r.get()));
  Tqx_Set_Enum(r.get(), "reqtype", CM_REQ_GROUP);
  Tqx_Set_Long(r.get(), "gseqno", 77);
  EXPECT_EQ("g-77", cm_reqid_to_str(r.get()));
}

TEST(CmReqid, Type) {
  TqxPtr r(Tqx_Build_Obj("obj-reqid"));
  // A fresh object has no type and counts as regular; a group with member 2 also counts as
  // regular.
  EXPECT_EQ(CM_REQ_REGULAR, cm_reqid_type(r.get()));
  Tqx_Set_Enum(r.get(), "reqtype", CM_REQ_GROUP);
  EXPECT_EQ(CM_REQ_GROUP, cm_reqid_type(r.get()));
  Tqx_Set_Word(r.get(), "memno", 2);
  EXPECT_EQ(CM_REQ_REGULAR, cm_reqid_type(r.get()));
  Tqx_Set_Enum(r.get(), "reqtype", CM_REQ_RECV);
  EXPECT_EQ(CM_REQ_RECV, cm_reqid_type(r.get()));
}

TEST(CmLtag, AddGetDelete) {
  TqxObj* bag = nullptr;
  // The ltag functions return the bag's new head, starting from null; an empty name, and an empty
  // value with false, add nothing, so the bag is still null afterwards.
  bag = cm_ltag_add(bag, "", "x", true);
  bag = cm_ltag_add(bag, "icc", "", false);
  EXPECT_EQ(nullptr, bag);
  bag = cm_ltag_add(bag, "icc", "1", false);
  bag = cm_ltag_add(bag, "ncc", "", true);
  // Names match ignoring case, so ICC replaces the value of icc rather than adding a third tag,
  // and the 40-character name is not added.
  bag = cm_ltag_add(bag, "ICC", "44", false);
  bag = cm_ltag_add(bag, std::string(40, 'n'), "too long a name", false);
  EXPECT_EQ(2, Tqx_Bcount(bag));
  EXPECT_STREQ("44", cm_ltag_get(bag, "icc"));
  EXPECT_STREQ("", cm_ltag_get(bag, "NCC"));
  EXPECT_EQ(nullptr, cm_ltag_get(bag, "dept"));
  bag = cm_ltag_del(bag, "Icc");
  EXPECT_EQ(1, Tqx_Bcount(bag));
  EXPECT_EQ(nullptr, cm_ltag_get(bag, "icc"));
  // Deleting the last tag gives a null bag again.
  bag = cm_ltag_del(bag, "ncc");
  EXPECT_EQ(nullptr, bag);
}

}  // namespace
