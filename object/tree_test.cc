/*
 * Tests the tree routines on small trees whose nodes carry a character in their data pointer, so
 * chain contents and visiting orders can be compared as strings. Each test builds its tree, checks
 * links, counts, orders or sorting, and scraps the nodes without freeing data, since no data is
 * heap memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "object/tqx.h"

namespace {

// Stores the character in the pointer value itself; tag_of reads it back.
void* tagged(char c) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(c)); }
char tag_of(const TqxTree* n) { return static_cast<char>(reinterpret_cast<std::intptr_t>(n->data)); }

// Apply callback that appends each visited node's tag to the std::string behind arg.
void record(void* arg, TqxTree* node) { *static_cast<std::string*>(arg) += tag_of(node); }

std::string right_chain(const TqxTree* first) {
  std::string s;
  for (; first; first = first->right) s += tag_of(first);
  return s;
}

// a has the children b, c and d; b has the child e.
struct Sample {
  TqxTree* a = Tqx_Tnew(tagged('a'));
  TqxTree* b = Tqx_Tnew(tagged('b'));
  TqxTree* c = Tqx_Tnew(tagged('c'));
  TqxTree* d = Tqx_Tnew(tagged('d'));
  TqxTree* e = Tqx_Tnew(tagged('e'));
  // a's left chain is a, b, e and b's right chain is b, c, d, with c and d taking a as parent.
  Sample() {
    Tqx_Tinsertl(a, b);
    Tqx_Tappendr(b, c);
    Tqx_Tappendr(b, d);
    Tqx_Tinsertl(b, e);
  }
  // Data is a tag, not heap memory, so it is not freed.
  ~Sample() { Tqx_Tscrap(a, 0); }
};

TEST(TreeTest, LinksDepthAndRoot) {
  Sample t;
  EXPECT_EQ(t.a, t.d->parent);
  EXPECT_EQ(t.b, t.e->parent);
  EXPECT_EQ(2, Tqx_Tdepth(t.e));
  EXPECT_EQ(0, Tqx_Tdepth(t.a));
  EXPECT_EQ(-1, Tqx_Tdepth(nullptr));
  EXPECT_EQ(t.a, Tqx_Troot(t.e));
  EXPECT_EQ(3, Tqx_Tcountr(t.b));
  EXPECT_EQ(3, Tqx_Tcountl(t.a));  // a, b, e
  EXPECT_EQ(t.e, Tqx_Tlastl(t.a));
  EXPECT_EQ(t.d, Tqx_Tlastr(t.b));
  EXPECT_EQ(t.c, Tqx_Tindexr(t.b, 1));
  EXPECT_EQ(nullptr, Tqx_Tindexr(t.b, 3));
  EXPECT_EQ(nullptr, Tqx_Tindexl(t.a, -1));
  EXPECT_EQ(2, Tqx_Tnthr(t.b, t.d));
  EXPECT_EQ(-1, Tqx_Tnthr(t.b, t.a));
  EXPECT_EQ(1, Tqx_Tnthl(t.a, t.b));
}

TEST(TreeTest, Traversals) {
  Sample t;
  // Postorder reaches e before its parent b; Tendorder visits a node only after its children and
  // later siblings, hence edcba.
  struct Case {
    void (*walk)(TqxTree*, TqxTApplyFn, void*);
    const char* order;
  } cases[] = {
      {Tqx_Tpreorder, "abecd"},
      {Tqx_Tpostorder, "ebcda"},
      {Tqx_Tendorder, "edcba"},
  };
  for (const Case& c : cases) {
    std::string seen;
    c.walk(t.a, record, &seen);
    EXPECT_EQ(c.order, seen);
  }
  std::string chain;
  Tqx_Tapplyfr(t.b, record, &chain);
  EXPECT_EQ("bcd", chain);
}

// Difference of the char tags, negative when x sorts first.
int by_tag(const void* x, const void* y) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(x)) -
         static_cast<int>(reinterpret_cast<std::intptr_t>(y));
}

TEST(TreeTest, OrderedInsertIsStable) {
  TqxTree* first = nullptr;
  // Trace: d; b goes before d; c passes b and stops before d; a goes before b and becomes first.
  for (char c : std::string("dbca")) first = Tqx_Tinsertrf(first, Tqx_Tnew(tagged(c)), by_tag);
  EXPECT_EQ("abcd", right_chain(first));
  Tqx_Tscrap(first, 0);
}

TEST(TreeTest, RemoveAndDelete) {
  Sample t;
  // Removing the first sibling moves a's child link to c and detaches b, which keeps e.
  TqxTree* first = Tqx_Tremover(t.b, t.b);
  EXPECT_EQ(t.c, first);
  EXPECT_EQ(t.c, t.a->left);
  EXPECT_EQ(nullptr, t.b->right);
  EXPECT_EQ(nullptr, t.b->parent);
  Tqx_Tscrap(t.b, 0);  // b and its child e
  first = Tqx_Ttdeleter(first, t.d);
  EXPECT_EQ("c", right_chain(first));
  // a is not found on c's left chain, so nothing changes.
  EXPECT_EQ(t.c, Tqx_Tremovel(t.c, t.a));  // not on c's left chain
}

// Sorts records laid out like nodes by their data.
int by_record_data(const void* x, const void* y) {
  // Tqx_Tsortr hands the comparator node copies, so the data is taken out of them first.
  return by_tag(static_cast<const TqxTree*>(x)->data, static_cast<const TqxTree*>(y)->data);
}

TEST(TreeTest, SortRightChainMovesChildrenWithTheirData) {
  TqxTree* x = Tqx_Tnew(tagged('x'));
  TqxTree* first = nullptr;
  for (char c : std::string("cab")) first = Tqx_Tappendr(first, Tqx_Tnew(tagged(c)));
  // x hangs under the first node, whose data is c; after sorting it must follow c to the third
  // node.
  Tqx_Tinsertl(first, x);  // x is the child of c
  TqxTree* nodes = first;
  Tqx_Tsortr(first, by_record_data);
  EXPECT_EQ(nodes, first);
  EXPECT_EQ("abc", right_chain(first));
  TqxTree* c = Tqx_Tlastr(first);
  EXPECT_EQ(x, c->left);
  EXPECT_EQ(c, x->parent);
  EXPECT_EQ(nullptr, first->left);
  Tqx_Tscrap(first, 0);
}

}  // namespace
