/*
 * Tests for the tree: the length limits of the constructors and setters, data items, attribute
 * order and case-insensitive lookup, the search functions on a small fixed tree, and the linking
 * of chains.
 */
#include "xml/xd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(XdNode, ConstructorsRefuseOverlongAndEmptyText) {
  std::string v255(255, 'v'), v256(256, 'v'), n31(31, 'n'), n32(32, 'n');
  // 255 characters is the longest value accepted; 256 is refused.
  XdPtr ok(xd_new_item("a", v255));
  ASSERT_TRUE(ok);
  EXPECT_EQ(v255, ok->value());
  EXPECT_EQ(nullptr, xd_new_item("a", v256));
  EXPECT_EQ(nullptr, xd_new_item("a", ""));
  EXPECT_EQ(nullptr, xd_new_item("", "v"));
  EXPECT_EQ(nullptr, xd_new_grp(n32));
  XdPtr g(xd_new_grp(n31));
  ASSERT_TRUE(g);
  EXPECT_EQ(XD_GROUP, g->kind);
  EXPECT_STREQ("UTF-8", g->encoding());
  EXPECT_EQ(-1, g->set_value(v256));
  EXPECT_EQ(0, g->set_value(v255));
  EXPECT_EQ(v255, g->value());
  EXPECT_STREQ(n31.c_str(), g->name());
  // The shorter name keeps the 255-character value, which is rewritten into the same storage.
  EXPECT_EQ(0, g->set_name("short"));
  EXPECT_STREQ("short", g->name());
  EXPECT_EQ(v255, g->value());
}

TEST(XdNode, DdatCarriesCopyAndAttributes) {
  const unsigned char bytes[] = {0, 1, 2, 255};
  XdPtr d(xd_new_ddat("blk", bytes));
  ASSERT_TRUE(d);
  ASSERT_TRUE(d->has_data());
  EXPECT_EQ(4u, d->data_size());
  EXPECT_EQ(0, std::memcmp(bytes, d->data(), 4));
  EXPECT_STREQ("base64", xd_get_attr(d.get(), "content-transfer-encoding", nullptr));
  EXPECT_STREQ("4", xd_get_attr(d.get(), "CONTENT-LENGTH", nullptr));
  EXPECT_STREQ("content-transfer-encoding", d->attrs()->name.c_str());
}

TEST(XdNode, AttributesKeepOrderAndLimits) {
  XdPtr n(xd_new_grp("g"));
  EXPECT_EQ(0, xd_add_attr(n.get(), "a", ""));
  EXPECT_EQ(-1, xd_add_attr(n.get(), "", "x"));
  EXPECT_EQ(-1, xd_add_attr(n.get(), std::string(32, 'a'), "x"));
  EXPECT_EQ(-1, xd_add_attr(n.get(), "b", std::string(256, 'x')));
  EXPECT_EQ(0, xd_add_attr(n.get(), "b", "2"));
  EXPECT_EQ(0, xd_add_attr(n.get(), "a", "3"));
  // The first "a", whose value is empty, wins over the later "a", and "A" finds it because case is
  // ignored.
  EXPECT_STREQ("", xd_get_attr(n.get(), "A", "none"));
  EXPECT_STREQ("none", xd_get_attr(n.get(), "c", "none"));
  // Refused additions leave no entry, so "b" directly follows the first "a".
  EXPECT_STREQ("b", n->attrs()->next->name.c_str());
}

// g( a( b(x) ), c, b )
struct Sample {
  XdNode* g = xd_new_grp("g");
  XdNode* a = xd_new_grp("a");
  XdNode* b = xd_new_grp("b");
  XdNode* x = xd_new_item("x", "1");
  XdNode* c = xd_new_item("c", "2");
  XdNode* b2 = xd_new_item("B", "3");
  // Children are appended in order, so g's children run a, c, B, and b holds x.
  Sample() {
    xd_add_item(b, x);
    xd_add_item(a, b);
    xd_add_item(g, a);
    xd_add_item(g, c);
    xd_add_item(g, b2);
    xd_add_attr(c, "k", "v");
    xd_add_attr(b2, "k", "w");
  }
  ~Sample() { xd_free_list(g); }
};

TEST(XdNode, Lookups) {
  Sample s;
  // The siblings counted from a are a, c and B.
  EXPECT_EQ(3, xd_count(s.a));
  EXPECT_EQ(0, xd_count(nullptr));
  // Finds B because names compare ignoring case.
  EXPECT_EQ(s.b2, xd_find_next(s.a, "b"));
  EXPECT_EQ(s.b, xd_find_down(s.g, "B"));
  EXPECT_EQ(nullptr, xd_find_down(s.g, "c"));
  EXPECT_EQ(s.b, xd_find(s.g, "b"));  // depth first: a's child before g's later children
  EXPECT_EQ(s.x, xd_find_patt(s.g, "a.b.x"));
  EXPECT_EQ(nullptr, xd_find_patt(s.g, ""));
  // Paths start from the node's children, so naming g itself finds nothing.
  EXPECT_EQ(nullptr, xd_find_patt(s.g, "g.a"));
  EXPECT_EQ(nullptr, xd_find_patt(s.g, std::string(32, 'a')));
  // With any element name allowed, only B has k equal to "w", so its value is returned.
  EXPECT_STREQ("3", xd_find_attr(s.a, "", "K", "w", "none"));
  EXPECT_STREQ("2", xd_find_attr(s.a, "c", "k", "v", "none"));
  EXPECT_STREQ("none", xd_find_attr(s.a, "c", "k", "w", "none"));
  EXPECT_STREQ("none", xd_find_attr(s.a, "", "", "v", "none"));
}

TEST(XdNode, AppendLinksChains) {
  XdNode* a = xd_new_item("a", "1");
  XdNode* b = xd_new_item("b", "2");
  XdNode* c = xd_new_item("c", "3");
  EXPECT_EQ(b, xd_append(nullptr, b));
  xd_append(b, c);
  EXPECT_EQ(a, xd_append(a, b));
  EXPECT_EQ(a, b->prev);
  EXPECT_EQ(c, a->next->next);
  EXPECT_EQ(nullptr, xd_add_item(nullptr, a));
  // The chain now runs a, b, c, so freeing from a frees all three.
  xd_free_list(a);
}

}  // namespace
