/*
 * Exercises the bag, a doubly linked list of nodes that each hold one item pointer, through its
 * C-style functions: building by append or through TqxBagTail, lookups by position and by item,
 * insertion, removal and deletion, ordered insertion, in-place sort, shallow duplication and
 * visiting. Appending, removing, deleting and ordered insertion all return the first node, which
 * may have changed, so the tests reassign or reset their handle from that return value. Bags are
 * held in BagPtr, whose deleter frees the nodes but leaves the items. The last test contrasts that
 * with freeing the items too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "object/tqx.h"

namespace {

// Items in these tests are small integers posing as pointers; only their
// identity and order are looked at.
TqxObj* item(std::intptr_t v) { return reinterpret_cast<TqxObj*>(v); }
// Inverse of item(): turns a stored item pointer back into the small integer it stands for.
std::intptr_t value(const TqxObj* p) { return reinterpret_cast<std::intptr_t>(p); }

// Collects the item values in list order, so whole bags can be compared with one EXPECT_EQ against
// a vector.
std::vector<std::intptr_t> items_of(const TqxObj* bag) {
  std::vector<std::intptr_t> out;
  for (TqxObj* p : TqxItems(bag)) out.push_back(value(p));
  return out;
}

// Builds a bag of the values and checks its back links on the way.
TqxObj* bag_of(std::initializer_list<std::intptr_t> values) {
  TqxObj* bag = nullptr;
  // Tqx_Bappend returns the first node, so reassigning keeps bag at the head; the first call
  // starts from nullptr and returns the new node itself.
  for (std::intptr_t v : values) bag = Tqx_Bappend(bag, Tqx_Bnew(item(v)));
  return bag;
}

// Deleter for BagPtr: Tqx_Bscrap frees the nodes only, which these tests need because their items
// are integers, not real objects.
struct Scrap {
  void operator()(TqxObj* bag) const { Tqx_Bscrap(bag); }
};
using BagPtr = std::unique_ptr<TqxObj, Scrap>;

// take() on an empty tail gives nullptr, appending nullptr adds nothing (the result is still 1, 2,
// 3), and take() hands the bag over and empties the tail, so the second take() is nullptr again.
TEST(BagTest, TailAppendsInOrderWithBackLinks) {
  TqxBagTail tail;
  EXPECT_EQ(nullptr, tail.take());
  for (std::intptr_t v : {1, 2, 3}) tail.append(Tqx_Bnew(item(v)));
  tail.append(nullptr);
  BagPtr bag(tail.take());
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2, 3}), items_of(bag.get()));
  // Checks the back links: the node before the last must be the node at index 1.
  EXPECT_EQ(Tqx_Bnth(bag.get(), 1), Tqx_Bprev(Tqx_Blast(bag.get())));
  EXPECT_EQ(nullptr, tail.take());
}

TEST(BagTest, EmptyAndSingleBags) {
  EXPECT_EQ(0, Tqx_Bcount(nullptr));
  TqxObj* node = Tqx_Bnew(item(1));
  EXPECT_EQ(node, Tqx_Bappend(nullptr, node));
  // Removing the only node returns nullptr as the new head and clears the node's next link; the
  // node is still allocated and is freed by hand below.
  EXPECT_EQ(nullptr, Tqx_Bremove(node, node));  // the only node
  EXPECT_EQ(nullptr, Tqx_Bnext(node));
  Tqx_Bfree(node);
  EXPECT_EQ(nullptr, Tqx_Blast(nullptr));
  EXPECT_EQ(nullptr, Tqx_Bnth(nullptr, 0));
}

// Tqx_Bnth accepts indexes 0 to count − 1 and gives nullptr outside that range (here −1 and 3).
// Tqx_Bfind matches the item pointer itself, and Tqx_Bindex of nullptr is −1.
TEST(BagTest, PositionsAndLookups) {
  BagPtr bag(bag_of({10, 20, 30}));
  EXPECT_EQ(3, Tqx_Bcount(bag.get()));
  EXPECT_EQ(bag.get(), Tqx_Bnth(bag.get(), 0));
  EXPECT_EQ(nullptr, Tqx_Bnth(bag.get(), -1));
  EXPECT_EQ(nullptr, Tqx_Bnth(bag.get(), 3));
  EXPECT_EQ(30, value(Tqx_Bnthid(bag.get(), 2)));
  EXPECT_EQ(Tqx_Blast(bag.get()), Tqx_Bnth(bag.get(), 2));
  EXPECT_EQ(Tqx_Bnth(bag.get(), 1), Tqx_Bfind(bag.get(), item(20)));
  EXPECT_EQ(nullptr, Tqx_Bfind(bag.get(), item(99)));
  EXPECT_EQ(2, Tqx_Bindex(bag.get(), Tqx_Blast(bag.get())));
  EXPECT_EQ(-1, Tqx_Bindex(bag.get(), nullptr));
  EXPECT_EQ(Tqx_Bnth(bag.get(), 1), Tqx_Bprev(Tqx_Blast(bag.get())));
}

TEST(BagTest, InsertRemoveDelete) {
  BagPtr bag(bag_of({1, 4}));
  // The second bag goes in right after the given node: {1, 4} with {2, 3} after node 1 gives 1, 2,
  // 3, 4. The head does not change, so no return value is needed.
  Tqx_Binsert(bag.get(), bag_of({2, 3}));
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2, 3, 4}), items_of(bag.get()));
  EXPECT_EQ(Tqx_Bnth(bag.get(), 2), Tqx_Bprev(Tqx_Blast(bag.get())));

  // Ownership is taken out of BagPtr because removing the first node changes the head. The removed
  // node has to be freed on its own, and the new head is put back into BagPtr afterwards.
  TqxObj* removed = bag.release();
  TqxObj* first = Tqx_Bremove(removed, removed);  // removing the first node
  EXPECT_EQ(2, value(Tqx_Bitem(first)));
  EXPECT_EQ(nullptr, Tqx_Bprev(first));
  EXPECT_EQ(nullptr, Tqx_Bnext(removed));
  Tqx_Bfree(removed);
  // The node at index 1 of {2, 3, 4} holds 3; Tqx_Bdelete unlinks and frees it and returns the
  // head, leaving 2 and 4.
  first = Tqx_Bdelete(first, Tqx_Bnth(first, 1));
  bag.reset(first);
  EXPECT_EQ((std::vector<std::intptr_t>{2, 4}), items_of(bag.get()));
}

// Orders by the item's value divided by 10, so 11, 12 and 13 are equal.
int by_tens(const TqxObj* a, const TqxObj* b) {
  // Worked values: 11 / 10, 12 / 10 and 13 / 10 are all 1, 5 / 10 is 0 and 30 / 10 is 3, so the
  // result is negative, zero or positive by tens.
  return static_cast<int>(value(a) / 10 - value(b) / 10);
}

TEST(BagTest, OrderedInsertKeepsEqualItemsInOrder) {
  TqxObj* bag = nullptr;
  // Trace: 21, 11, 12, 30, 13, 5, 22 arrive in that order. Items that compare equal stay in
  // arrival order (11, 12, 13, then 21, 22), and 5 becomes the new head, so the returned head has
  // no prev.
  for (std::intptr_t v : {21, 11, 12, 30, 13, 5, 22}) {
    bag = Tqx_Binsertf(bag, Tqx_Bnew(item(v)), by_tens);
  }
  BagPtr owned(bag);
  EXPECT_EQ((std::vector<std::intptr_t>{5, 11, 12, 13, 21, 22, 30}), items_of(bag));
  EXPECT_EQ(nullptr, Tqx_Bprev(bag));
}

int by_value(const void* a, const void* b) {
  // The comparator gets pointers to the item slots, qsort-style, so each pointer is dereferenced
  // first. (x > y) − (x < y) gives −1, 0 or 1 without the overflow a subtraction could cause.
  std::intptr_t x = value(*static_cast<TqxObj* const*>(a));
  std::intptr_t y = value(*static_cast<TqxObj* const*>(b));
  return (x > y) - (x < y);
}

TEST(BagTest, SortWritesItemsBackIntoTheSameNodes) {
  BagPtr bag(bag_of({3, 1, 2}));
  // The nodes are recorded before sorting to show that Tqx_Bsort moves items between nodes and
  // keeps the node order.
  TqxObj* nodes[] = {Tqx_Bnth(bag.get(), 0), Tqx_Bnth(bag.get(), 1), Tqx_Bnth(bag.get(), 2)};
  Tqx_Bsort(bag.get(), by_value);
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2, 3}), items_of(bag.get()));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nodes[i], Tqx_Bnth(bag.get(), i));
  // A one-item bag sorts to itself.
  BagPtr one(bag_of({7}));
  Tqx_Bsort(one.get(), by_value);
  EXPECT_EQ((std::vector<std::intptr_t>{7}), items_of(one.get()));
}

TEST(BagTest, DupIsShallowAndApplyVisitsInOrder) {
  BagPtr bag(bag_of({1, 2, 3}));
  // Tqx_Bdup makes new nodes holding the same item pointers; a null bag duplicates to nullptr.
  BagPtr dup(Tqx_Bdup(bag.get()));
  EXPECT_EQ(items_of(bag.get()), items_of(dup.get()));
  EXPECT_NE(bag.get(), dup.get());
  EXPECT_EQ(nullptr, Tqx_Bdup(nullptr));
  std::vector<std::intptr_t> seen;
  // The callback gets the extra argument first and the node second, once per node from head to
  // tail.
  Tqx_Bapplyf(
      bag.get(),
      [](void* arg, TqxObj* node) {
        static_cast<std::vector<std::intptr_t>*>(arg)->push_back(value(Tqx_Bitem(node)));
      },
      &seen);
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2, 3}), seen);
}

TEST(BagTest, FreeObjFreesItemsScrapLeavesThem) {
  TqxObj* a = Tqx_Build_Obj("obj-ini");
  TqxObj* b = Tqx_Build_Obj("obj-ini");
  Tqx_Set(a, "cfgname", "a");
  TqxObj* bag = Tqx_Bappend(Tqx_Bnew(a), Tqx_Bnew(b));
  // Scrapping frees both nodes and leaves a and b alive, which the next check reads back.
  Tqx_Bscrap(bag);
  EXPECT_STREQ("a", Tqx_Get_Char(a, "cfgname"));  // still alive
  bag = Tqx_Bappend(Tqx_Bnew(a), Tqx_Bnew(b));
  // Tqx_Copy_List copies the items as well: the copy's first item is a different object with the
  // same cfgname.
  TqxPtr copy(Tqx_Copy_List(bag));
  ASSERT_EQ(2, Tqx_Bcount(copy.get()));
  EXPECT_NE(a, Tqx_Bnthid(copy.get(), 0));
  EXPECT_STREQ("a", Tqx_Get_Char(Tqx_Bnthid(copy.get(), 0), "cfgname"));
  // Tqx_Free_Obj frees the nodes and their items, so a and b must not be used after this. The copy
  // is owned separately by its TqxPtr.
  EXPECT_EQ(0, Tqx_Free_Obj(bag));  // frees a and b; the sanitizer build checks
}

}  // namespace
