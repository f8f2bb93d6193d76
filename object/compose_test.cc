/*
 * Checks the round trip between objects and streams of name/value pairs. Sink records every
 * callback of a decompose walk, kinds included, and can stop the walk at a chosen call. Source
 * replays recorded pairs into a compose and skips the empty pairs of the start and stop calls, so
 * a decomposed stream can be fed straight back. sample() builds a response holding a request,
 * which holds a fax request with a tag list that has a null item. The tests then trace order,
 * nesting, file sections, skipping, failures, alias names, the depth limit, lists and data blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "object/textenc.h"
#include "object/tqx.h"

namespace {

using Pair = std::pair<std::string, std::string>;

struct Sink {
  std::vector<Pair> pairs;
  std::vector<int> kinds;
  int stop_at = -1;  // return 1 at this call
  static int put(void* ctx, const char* name, const char* value, int kind) {
    auto* s = static_cast<Sink*>(ctx);
    // Compared with the number of pairs already recorded. With 3, the start call, objbeg and the
    // first field are kept, and the fourth call returns 1 unrecorded.
    if (static_cast<int>(s->pairs.size()) == s->stop_at) return 1;
    s->pairs.emplace_back(name ? name : "", value ? value : "");
    s->kinds.push_back(kind);
    return 0;
  }
};

// Replays the pairs between the start and stop of a stream.
struct Source {
  std::vector<Pair> pairs;
  std::size_t at = 0;
  static int get(void* ctx, char* name, char* value, int /*kind*/) {
    auto* s = static_cast<Source*>(ctx);
    while (s->at < s->pairs.size() && s->pairs[s->at].first.empty()) ++s->at;
    // Returning -1 at the end signals end of input, so a stream without objend fails.
    if (s->at >= s->pairs.size()) return -1;
    const Pair& p = s->pairs[s->at++];
    std::snprintf(name, 256, "%s", p.first.c_str());
    std::snprintf(value, 256, "%s", p.second.c_str());
    return 0;
  }
};

// With files left at 0, path fields come out as plain pairs.
std::vector<Pair> decompose(const TqxObj* obj, int files = 0) {
  Sink sink;
  EXPECT_EQ(0, Tqx_Decomp_Obj(obj, Sink::put, &sink, files));
  return sink.pairs;
}

// The type name is resolved like Tqx_Build_Obj, so aliases such as list and fax-envelope work.
TqxObj* compose(const char* type, std::vector<Pair> pairs, const char* dir = nullptr) {
  Source source{std::move(pairs)};
  return Tqx_Comp_Obj(type, Source::get, &source, dir);
}

TqxObj* local_tag(const char* name, const char* value) {
  TqxObj* t = Tqx_Build_Obj("obj-localtag");
  Tqx_Set(t, "tagname", name);
  Tqx_Set(t, "tagvalue", value);
  return t;
}

// An envelope holding a request that holds a fax request with a tag list.
TqxObj* sample() {
  TqxObj* rsp = Tqx_Build_Obj("obj-cmdrsp");
  Tqx_Set(rsp, "logname", "root");
  Tqx_Set(rsp, "cmdtype", "adm-srvstop");
  Tqx_Set_Word(rsp, "result", 0);
  TqxObj* req = Tqx_Build_Obj("obj-reqadm");
  Tqx_Set(req, "argchr1", "tty1");
  Tqx_Set(req, "argbool", "yes");
  Tqx_Set(req, "argtime", "20240229123456");
  Tqx_Set(req, "argpath", "/var/spool/a.tif");
  TqxObj* fax = Tqx_Build_Obj("obj-faxreq");
  Tqx_Set(fax, "clientid", "ann");
  TqxObj* tags = Tqx_Bnew(local_tag("dept", "sales"));
  // Adds a node with a null item, so the list holds three nodes and the middle one is empty.
  tags = Tqx_Bappend(tags, Tqx_Bnew(nullptr));
  tags = Tqx_Bappend(tags, Tqx_Bnew(local_tag("room", "12")));
  Tqx_Set_List(fax, "ltags", TqxPtr(tags));
  Tqx_Set_Obj(req, "argvobj", TqxPtr(fax));
  Tqx_Set_Obj(rsp, "objptr", TqxPtr(req));
  TqxObj* map = Tqx_Build_Obj("obj-pathmap");
  Tqx_Set(map, "origpath", "/a");
  Tqx_Set_List(rsp, "pathmaps", TqxPtr(Tqx_Bnew(map)));
  return rsp;
}

TEST(ComposeTest, DecomposeWritesTheStreamInTableOrder) {
  TqxPtr rsp(sample());
  Sink sink;
  ASSERT_EQ(0, Tqx_Decomp_Obj(rsp.get(), Sink::put, &sink, 0));
  // The first and last recorded kinds are those of the start and stop calls made by
  // Tqx_Decomp_Obj.
  EXPECT_EQ(7, sink.kinds.front());
  EXPECT_EQ(8, sink.kinds.back());
  // The leading empty pair is the start call. argbool was set as yes and comes back as true.
  // argpath comes before argbool because rows go out in table order, not in the order they were
  // set.
  const std::vector<Pair> head = {{"", ""},
                                  {"objbeg", "obj-cmdrsp"},
                                  {"logname", "root"},
                                  {"cmdtype", "adm-srvstop"},
                                  {"result", "0"},
                                  {"objptr", "obj-reqadm"},
                                  {"objbeg", "obj-reqadm"},
                                  {"argchr1", "tty1"},
                                  {"argpath", "/var/spool/a.tif"},
                                  {"argbool", "true"},
                                  {"argtime", "20240229123456"},
                                  {"argvobj", "obj-faxreq"},
                                  {"objbeg", "obj-faxreq"}};
  ASSERT_GE(sink.pairs.size(), head.size());
  EXPECT_EQ(head, std::vector<Pair>(sink.pairs.begin(), sink.pairs.begin() + head.size()));
  // A list decomposes as obj-list with one objptr pair per node. The null item gives objptr with
  // an empty value and no nested object.
  const std::vector<Pair> list = {{"ltags", "obj-list"},  {"objbeg", "obj-list"},
                                  {"objptr", "obj-localtag"}, {"objbeg", "obj-localtag"},
                                  {"tagname", "dept"},    {"tagvalue", "sales"},
                                  {"objend", "obj-localtag"}, {"objptr", ""}};
  auto at = std::search(sink.pairs.begin(), sink.pairs.end(), list.begin(), list.end());
  EXPECT_NE(sink.pairs.end(), at);

  // A callback's non-zero result stops the walk and is returned.
  Sink stopper;
  stopper.stop_at = 3;
  // The walk returns the callback's 1 as is, and no pair after the third is recorded.
  EXPECT_EQ(1, Tqx_Decomp_Obj(rsp.get(), Sink::put, &stopper, 0));
  EXPECT_EQ(3u, stopper.pairs.size());
}

TEST(ComposeTest, RoundTripOfNestedObjectsAndLists) {
  TqxPtr rsp(sample());
  std::vector<Pair> pairs = decompose(rsp.get());
  TqxPtr back(compose("obj-cmdrsp", pairs));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(pairs, decompose(back.get()));
  TqxObj* fax = Tqx_Get_Obj(Tqx_Get_Obj(back.get(), "objptr"), "argvobj");
  TqxObj* tags = Tqx_Get_List(fax, "ltags");
  ASSERT_EQ(3, Tqx_Bcount(tags));
  // The empty middle node survives the round trip as a null item.
  EXPECT_EQ(nullptr, Tqx_Bnthid(tags, 1));
  char buf[TQX_BUFSZ];
  // room is a tag name in ltags, not a row name. The fax request is expected to answer it with
  // that tag's value.
  EXPECT_STREQ("12", Tqx_Get(fax, "room", buf));
}

TEST(ComposeTest, PathFieldsAsFiles) {
  char tmpl[] = "/tmp/qxcomposeXXXXXX";
  std::string dir = mkdtemp(tmpl);
  const std::string source = dir + "/source.txt";
  std::ofstream(source) << "abc";
  TqxPtr rsp(sample());
  Tqx_Set(Tqx_Get_Obj(rsp.get(), "objptr"), "argpath", source.c_str());
  Sink sink;
  // Sets files to 1, so the path field is followed by its file's section while the other fields
  // stay plain.
  ASSERT_EQ(0, Tqx_Decomp_Obj(rsp.get(), Sink::put, &sink, 1));
  // The path field is followed by its file's section.
  auto at = std::find(sink.pairs.begin(), sink.pairs.end(), Pair("argpath", source));
  ASSERT_NE(sink.pairs.end(), at);
  const std::size_t i = static_cast<std::size_t>(at - sink.pairs.begin());
  // A file holding three bytes gives two data rows between filebeg and fileend.
  EXPECT_EQ((std::vector<int>{QX_KIND_FILE, QX_KIND_FILEBEG, QX_KIND_FILEDATA, QX_KIND_FILEDATA, QX_KIND_FILEEND}),
            std::vector<int>(sink.kinds.begin() + i, sink.kinds.begin() + i + 5));
  EXPECT_EQ((std::vector<Pair>{{"filebeg", source}, {"filedata", "#86)C"}, {"filedata", " "}, {"fileend", source}}),
            std::vector<Pair>(sink.pairs.begin() + i + 1, sink.pairs.begin() + i + 5));
  EXPECT_EQ(QX_KIND_FIELD, sink.kinds[std::find(sink.pairs.begin(), sink.pairs.end(), Pair("argchr1", "tty1")) -
                                      sink.pairs.begin()]);
  // A file that cannot be read fails the walk.
  Tqx_Set(Tqx_Get_Obj(rsp.get(), "objptr"), "argpath", (dir + "/missing").c_str());
  Sink missing;
  // A path that cannot be opened fails the whole walk with -1.
  EXPECT_EQ(-1, Tqx_Decomp_Obj(rsp.get(), Sink::put, &missing, 1));

  // The value is followed by a file section. With a directory, the section is written there under
  // the last part of its name, and argpath becomes that local path.
  std::vector<Pair> pairs = {{"objbeg", "obj-reqadm"}, {"argpath", "*"},
                             {"filebeg", "remote/page.txt"}, {"filedata", "#86)C"},
                             {"filedata", " "},          {"fileend", "remote/page.txt"},
                             {"argchr1", "after"},       {"objend", "obj-reqadm"}};
  TqxPtr req(compose("obj-reqadm", pairs, dir.c_str()));
  ASSERT_NE(nullptr, req);
  EXPECT_EQ(dir + "/page.txt", Tqx_Get_Char(req.get(), "argpath"));
  EXPECT_STREQ("after", Tqx_Get_Char(req.get(), "argchr1"));
  std::ifstream in(dir + "/page.txt");
  std::string body;
  std::getline(in, body);
  EXPECT_EQ("abc", body);
  // Without a directory the value stays and the section is passed over.
  TqxPtr plain(compose("obj-reqadm", pairs));
  ASSERT_NE(nullptr, plain);
  EXPECT_STREQ("*", Tqx_Get_Char(plain.get(), "argpath"));
  EXPECT_STREQ("after", Tqx_Get_Char(plain.get(), "argchr1"));
  // The spool directory is rewritten to the local one.
  TqxPtr spool(compose("obj-reqadm", {{"objbeg", "obj-reqadm"},
                                      {"argpath", "$NETSPOOL/x.tif"},
                                      {"objend", "obj-reqadm"}},
                       dir.c_str()));
  EXPECT_EQ(dir + "/x.tif", Tqx_Get_Char(spool.get(), "argpath"));
  // Removes the temporary directory and the files written into it.
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ComposeTest, UnknownFieldsAndObjectsArePassedOver) {
  // mystery names a registered type under an unknown field name. The whole nested object up to its
  // objend is skipped, then the unknown scalar pair is skipped, and the later fields are still
  // set.
  TqxPtr req(compose("obj-reqadm", {{"objbeg", "obj-reqadm"},
                                    {"mystery", "obj-ini"},
                                    {"objbeg", "obj-ini"},
                                    {"cfgname", "x"},
                                    {"objend", "obj-ini"},
                                    {"unknown", "plain"},
                                    {"argchr1", "kept"},
                                    {"argword", "5"},
                                    {"objend", "obj-reqadm"}}));
  ASSERT_NE(nullptr, req);
  EXPECT_STREQ("kept", Tqx_Get_Char(req.get(), "argchr1"));
  EXPECT_EQ(5, Tqx_Get_Word(req.get(), "argword"));
}

TEST(ComposeTest, FailuresGiveNull) {
  struct Case {
    const char* what;
    std::vector<Pair> pairs;
  } cases[] = {
      {"bad boolean", {{"objbeg", "obj-reqadm"}, {"argbool", "maybe"}, {"objend", ""}}},
      {"other type", {{"objbeg", "obj-ini"}, {"objend", ""}}},
      {"unknown nested type", {{"objbeg", "obj-reqadm"}, {"argvobj", "obj-nosuch"}}},
      {"nested fails", {{"objbeg", "obj-reqadm"}, {"argvobj", "obj-reqadm"},
                        {"objbeg", "obj-reqadm"}, {"argbool", "maybe"}}},
      {"cut short", {{"objbeg", "obj-reqadm"}, {"argchr1", "x"}}},
      {"too long", {{"objbeg", "obj-reqadm"}, {"argchr1", std::string(40, 'x')}, {"objend", ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nullptr, compose("obj-reqadm", c.pairs)) << c.what;
  }
  // An unknown top-level type fails before any pair is read.
  EXPECT_EQ(nullptr, compose("obj-nosuch", {{"objend", ""}}));
}

TEST(ComposeTest, EnvelopePartsByName) {
  // recipient and sender are rows without storage, both of type obj-dest and told apart only by
  // name. The recipient goes into the destptr list, and the sender's toname becomes the cover's
  // frname.
  TqxPtr env(compose("fax-envelope", {{"objbeg", "obj-env"},
                                      {"recipient", "obj-dest"},
                                      {"objbeg", "obj-dest"},
                                      {"tofnum", "111"},
                                      {"objend", "obj-dest"},
                                      {"sender", "obj-dest"},
                                      {"objbeg", "obj-dest"},
                                      {"toname", "Sam"},
                                      {"objend", "obj-dest"},
                                      {"subject", "Hello"},
                                      {"objend", "obj-env"}}));
  ASSERT_NE(nullptr, env);
  TqxObj* dests = Tqx_Get_List(env.get(), "destptr");
  ASSERT_EQ(1, Tqx_Bcount(dests));
  EXPECT_STREQ("111", Tqx_Get_Char(Tqx_Bitem(dests), "tofnum"));
  TqxObj* cover = Tqx_Get_Obj(env.get(), "coverptr");
  EXPECT_STREQ("Sam", Tqx_Get_Char(cover, "frname"));
  EXPECT_STREQ("Hello", Tqx_Get_Char(cover, "subject"));
  // Decomposing and composing again must give the same pairs, whatever names the envelope was
  // first read under.
  TqxPtr back(compose("obj-env", decompose(env.get())));
  EXPECT_EQ(decompose(env.get()), decompose(back.get()));
}

// Requests nested n deep through argvobj.
std::vector<Pair> nested(int n) {
  // For example, nested(2) gives objbeg, argvobj, objbeg, objend, objend, all naming obj-reqadm.
  std::vector<Pair> pairs;
  for (int i = 0; i < n; ++i) {
    if (i > 0) pairs.emplace_back("argvobj", "obj-reqadm");
    pairs.emplace_back("objbeg", "obj-reqadm");
  }
  for (int i = 0; i < n; ++i) pairs.emplace_back("objend", "obj-reqadm");
  return pairs;
}

TEST(ComposeTest, DeepNestingIsRefused) {
  // Sixty levels stay under the limit of 64. Five thousand are refused at the 65th level, before
  // the stack grows further.
  TqxPtr ok(compose("obj-reqadm", nested(60)));
  EXPECT_NE(nullptr, ok);
  EXPECT_EQ(nullptr, compose("obj-reqadm", nested(5000)));
}

TEST(ComposeTest, ListsAndThumbnails) {
  TqxObj* bag = Tqx_Bnew(local_tag("a", "1"));
  bag = Tqx_Bappend(bag, Tqx_Bnew(local_tag("b", "2")));
  TqxPtr owned(bag);
  // The list is composed under its alias list and keeps both items in order.
  TqxPtr back(compose("list", decompose(bag)));
  ASSERT_EQ(2, Tqx_Bcount(back.get()));
  EXPECT_STREQ("2", Tqx_Get_Char(Tqx_Bnthid(back.get(), 1), "tagvalue"));
  // An empty list composes to null, which here cannot be told apart from a failure.
  EXPECT_EQ(nullptr, compose("obj-list", {{"objbeg", "obj-list"}, {"objend", "obj-list"}}));

  TqxPtr thumb(Tqx_Build_Obj("obj-thumb"));
  auto* block = static_cast<unsigned char*>(Tqx_Get_Data(thumb.get(), "thumb"));
  // Fills the block with a varying pattern, so that any byte lost or moved by the round trip shows
  // in the memcmp.
  for (int i = 0; i < 2176; ++i) block[i] = static_cast<unsigned char>(i * 13 + 5);
  Tqx_Set_Word(thumb.get(), "width", 100);
  std::vector<Pair> pairs = decompose(thumb.get());
  // The block leaves the stream as exactly 136 thumb rows.
  EXPECT_EQ(136, std::count_if(pairs.begin(), pairs.end(),
                               [](const Pair& p) { return p.first == "thumb"; }));
  TqxPtr again(compose("obj-thumb", pairs));
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(100, Tqx_Get_Word(again.get(), "width"));
  EXPECT_EQ(0, std::memcmp(block, Tqx_Get_Data(again.get(), "thumb"), 2176));
  // end() - 2 sits before objend and the stop pair. A 137th row does not fit the block, so the
  // compose fails.
  pairs.insert(pairs.end() - 2, {"thumb", "0" + std::string(24, ' ')});  // a 137th row
  EXPECT_EQ(nullptr, compose("obj-thumb", pairs));
}

}  // namespace
