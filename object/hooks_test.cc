/*
 * Tests of the type hooks, driven only through the public Tqx calls. The cases cover obj-cmdrsp
 * forwarding names to its request, obj-env routing names to its parts, obj-faxreq reading local
 * tags, obj-thumb copying its data block, and obj-list refusing field access. Top-level objects
 * are held in TqxPtr. An object handed to a parent through Set_Obj, Set_List or Set_Ptr is kept
 * only as a raw pointer and is not freed by the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "object/tqx.h"

namespace {

TEST(HooksTest, CmdrspPassesUnknownNamesToItsRequest) {
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  // objptr is still empty, so cmdrsp_set has no inner object and returns -1 for a name the
  // envelope lacks.
  EXPECT_EQ(-1, Tqx_Set(rsp.get(), "argchr1", "tty1"));  // no request yet
  TqxObj* req = Tqx_Build_Obj("obj-reqadm");
  // From here on the response owns req, and req stays valid only while rsp lives.
  ASSERT_EQ(0, Tqx_Set_Obj(rsp.get(), "objptr", TqxPtr(req)));
  EXPECT_EQ(0, Tqx_Set(rsp.get(), "argchr1", "tty1"));
  EXPECT_EQ(0, Tqx_Set(rsp.get(), "argword", "30"));
  EXPECT_STREQ("tty1", Tqx_Get_Char(req, "argchr1"));
  EXPECT_EQ(30, Tqx_Get_Word(req, "argword"));
  // The envelope's own fields stay on the envelope.
  EXPECT_EQ(0, Tqx_Set(rsp.get(), "clientid", "me"));
  EXPECT_STREQ("me", Tqx_Get_Char(rsp.get(), "clientid"));
  // clientid is a field of the envelope, so it was set there and never reached the request.
  EXPECT_EQ(nullptr, Tqx_Get_Char(req, "clientid"));
  EXPECT_EQ(0, Tqx_Set(rsp.get(), "cmdtype", "adm-srvstop"));
  // cmdtype is an enum field, so Set takes the name and Get_Enum returns its number.
  EXPECT_EQ(6146, Tqx_Get_Enum(rsp.get(), "cmdtype"));
}

TEST(HooksTest, EnvRoutesNamesToItsParts) {
  TqxPtr env(Tqx_Build_Obj("fax envelope"));
  char buf[TQX_BUFSZ];
  // Setting tofnum makes last_item append a fresh destination. Setting it twice therefore gives
  // two destinations, and each toname lands on the newest one.
  ASSERT_EQ(0, Tqx_Set(env.get(), "tofnum", "111"));
  ASSERT_EQ(0, Tqx_Set(env.get(), "toname", "Ann"));
  ASSERT_EQ(0, Tqx_Set(env.get(), "tofnum", "222"));  // a second destination
  ASSERT_EQ(0, Tqx_Set(env.get(), "toname", "Bob"));
  ASSERT_EQ(0, Tqx_Set(env.get(), "frname", "Me"));          // cover
  ASSERT_EQ(0, Tqx_Set(env.get(), "queue", "fax"));           // param
  ASSERT_EQ(0, Tqx_Set(env.get(), "seqno", "12"));            // reqid
  ASSERT_EQ(0, Tqx_Set(env.get(), "pathname", "/tmp/a.txt"));  // file
  ASSERT_EQ(0, Tqx_Set(env.get(), "icc", "49"));
  ASSERT_EQ(0, Tqx_Set(env.get(), "icc", "44"));
  // A name that no part knows falls through to env_set's final return 0 and is ignored.
  ASSERT_EQ(0, Tqx_Set(env.get(), "nosuch", "x"));

  TqxObj* dests = Tqx_Get_List(env.get(), "destptr");
  ASSERT_EQ(2, Tqx_Bcount(dests));
  EXPECT_STREQ("Ann", Tqx_Get_Char(Tqx_Bnthid(dests, 0), "toname"));
  EXPECT_STREQ("Bob", Tqx_Get_Char(Tqx_Bnthid(dests, 1), "toname"));
  // Reading takes the first destination and file.
  EXPECT_STREQ("111", Tqx_Get(env.get(), "tofnum", buf));
  EXPECT_STREQ("/tmp/a.txt", Tqx_Get(env.get(), "pathname", buf));
  EXPECT_STREQ("Me", Tqx_Get(env.get(), "frname", buf));
  EXPECT_STREQ("Me", Tqx_Get_Char(Tqx_Get_Obj(env.get(), "coverptr"), "frname"));
  EXPECT_STREQ("fax", Tqx_Get(env.get(), "queue", buf));
  EXPECT_STREQ("12", Tqx_Get(env.get(), "seqno", buf));
  // Every icc set appends a tag, and tag_value keeps the last match, so "44" wins over "49".
  EXPECT_STREQ("44", Tqx_Get(env.get(), "icc", buf));
  EXPECT_EQ(2, Tqx_Bcount(Tqx_Get_List(env.get(), "iccptr")));
  EXPECT_EQ(nullptr, Tqx_Get(env.get(), "ncc", buf));
  EXPECT_EQ(reinterpret_cast<const char*>(Tqx_Get_Obj(env.get(), "paramptr")),
            Tqx_Get(env.get(), "params", buf));
}

TEST(HooksTest, EnvTakesGivenFilesRecipientsAndSender) {
  TqxPtr env(Tqx_Build_Obj("obj-env"));
  TqxObj* file = Tqx_Build_Obj("obj-file");
  Tqx_Set(file, "pathname", "/tmp/b.tif");
  // append_given takes the file over, so the test must not free it.
  ASSERT_EQ(0, Tqx_Set_Ptr(env.get(), "body", file));
  TqxObj* dest = Tqx_Build_Obj("obj-dest");
  Tqx_Set(dest, "tofnum", "333");
  ASSERT_EQ(0, Tqx_Set_Ptr(env.get(), "recipient", dest));
  TqxObj* sender = Tqx_Build_Obj("obj-dest");
  Tqx_Set(sender, "toname", "Sam");
  Tqx_Set(sender, "tofnum", "444");
  // set_sender copies toname and tofnum into frname and frfnum and frees sender, so sender must
  // not be touched again.
  ASSERT_EQ(0, Tqx_Set_Ptr(env.get(), "sender", sender));  // taken over

  EXPECT_EQ(file, Tqx_Bnthid(Tqx_Get_List(env.get(), "fileptr"), 0));
  EXPECT_EQ(dest, Tqx_Bnthid(Tqx_Get_List(env.get(), "destptr"), 0));
  TqxObj* cover = Tqx_Get_Obj(env.get(), "coverptr");
  EXPECT_STREQ("Sam", Tqx_Get_Char(cover, "frname"));
  EXPECT_STREQ("444", Tqx_Get_Char(cover, "frfnum"));
  // An object of the wrong type is refused and stays the caller's.
  TqxPtr wrong(Tqx_Build_Obj("obj-file"));
  // The refused object stays owned by wrong and is freed by it.
  EXPECT_EQ(-1, Tqx_Set_Ptr(env.get(), "recipient", wrong.get()));
}

// Returns an unowned tag that the caller hands into a list.
TqxObj* tag(const char* name, const char* value) {
  TqxObj* t = Tqx_Build_Obj("obj-localtag");
  Tqx_Set(t, "tagname", name);
  Tqx_Set(t, "tagvalue", value);
  return t;
}

TEST(HooksTest, FaxreqReadsLocalTags) {
  TqxPtr req(Tqx_Build_Obj("obj-faxreq"));
  TqxObj* tags = Tqx_Bnew(tag("Dept", "sales"));
  tags = Tqx_Bappend(tags, Tqx_Bnew(tag("other", "x")));
  tags = Tqx_Bappend(tags, Tqx_Bnew(tag("DEPT", "support")));
  ASSERT_EQ(0, Tqx_Set_List(req.get(), "ltags", TqxPtr(tags)));
  Tqx_Set(req.get(), "clientid", "ann");
  char buf[TQX_BUFSZ];
  // The tag names compare without regard to case, and the last match wins. "Dept" and "DEPT" both
  // answer to "dept", giving "support".
  EXPECT_STREQ("support", Tqx_Get(req.get(), "dept", buf));
  EXPECT_STREQ("x", Tqx_Get(req.get(), "OTHER", buf));
  EXPECT_EQ(nullptr, Tqx_Get(req.get(), "none", buf));
  EXPECT_STREQ("ann", Tqx_Get(req.get(), "clientid", buf));
  EXPECT_EQ(nullptr, Tqx_Get(req.get(), "toname", buf));  // own field, not set
}

TEST(HooksTest, ThumbOwnsItsBlock) {
  TqxPtr thumb(Tqx_Build_Obj("obj-thumb"));
  ASSERT_NE(nullptr, thumb);
  EXPECT_EQ(112, Tqx_Get_Word(thumb.get(), "width"));
  EXPECT_EQ(136, Tqx_Get_Word(thumb.get(), "height"));
  EXPECT_EQ(16, Tqx_Get_Word(thumb.get(), "xspan"));
  auto* block = static_cast<unsigned char*>(Tqx_Get_Data(thumb.get(), "thumb"));
  ASSERT_NE(nullptr, block);
  // The test fills 2176 bytes, which is xspan times height (16 × 136).
  for (int i = 0; i < 2176; ++i) block[i] = static_cast<unsigned char>(i * 7);

  TqxPtr copy(Tqx_Copy_Obj(thumb.get()));
  auto* copied = static_cast<unsigned char*>(Tqx_Get_Data(copy.get(), "thumb"));
  ASSERT_NE(nullptr, copied);
  // A different address with equal bytes shows the copy made its own block.
  EXPECT_NE(block, copied);
  EXPECT_EQ(0, std::memcmp(block, copied, 2176));
}

TEST(HooksTest, ListSetAndGetFail) {
  TqxPtr bag(Tqx_Bnew(Tqx_Build_Obj("obj-ini")));
  char buf[TQX_BUFSZ];
  EXPECT_EQ(-1, Tqx_Set(bag.get(), "objptr", nullptr));
  EXPECT_EQ(nullptr, Tqx_Get(bag.get(), "objptr", buf));
  // An empty list is the null pointer, so building the list type by name yields null.
  EXPECT_EQ(nullptr, Tqx_Build_Obj("list"));
}

}  // namespace
