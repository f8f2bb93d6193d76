// Bags: doubly linked lists of obj-list nodes. The empty bag is null; a bag
// is held by its first node.

#include <cstdlib>
#include <vector>

#include "object/catalogue.h"
#include "object/qx_internal.h"

static QxNode* N(TqxObj* obj) { return qx_node(obj); }
static const QxNode* N(const TqxObj* obj) { return qx_node(obj); }

// calloc leaves next and prev null, so a new node is a bag of one; it points at item but does not
// own it.
TqxObj* Tqx_Bnew(TqxObj* item) {
  auto* node = static_cast<QxNode*>(std::calloc(1, sizeof(QxNode)));
  if (node == nullptr) return nullptr;
  node->head.def = &qx_objdef_list;
  node->item = item;
  return &node->head;
}

TqxObj* Tqx_Bnext(const TqxObj* node) { return node ? N(node)->next : nullptr; }
TqxObj* Tqx_Bprev(const TqxObj* node) { return node ? N(node)->prev : nullptr; }
TqxObj* Tqx_Bitem(const TqxObj* node) { return node ? N(node)->item : nullptr; }

void Tqx_Bset_item(TqxObj* node, TqxObj* item) {
  if (node) N(node)->item = item;
}

TqxObj* Tqx_Blast(TqxObj* bag) {
  if (bag == nullptr) return nullptr;
  while (N(bag)->next) bag = N(bag)->next;
  return bag;
}

TqxObj* Tqx_Binsert(TqxObj* at, TqxObj* nodes) {
  // Inserting into an empty bag returns the inserted chain; otherwise the chain goes right after
  // at, and at is returned.
  if (at == nullptr) return nodes;
  if (nodes == nullptr) return at;
  // nodes may be a chain, so its last node is the one linked to what followed at.
  TqxObj* last = Tqx_Blast(nodes);
  TqxObj* after = N(at)->next;
  N(last)->next = after;
  if (after) N(after)->prev = last;
  N(at)->next = nodes;
  N(nodes)->prev = at;
  return at;
}

TqxObj* Tqx_Bappend(TqxObj* bag, TqxObj* nodes) {
  if (bag == nullptr) return nodes;
  Tqx_Binsert(Tqx_Blast(bag), nodes);
  return bag;
}

TqxObj* Tqx_Binsertf(TqxObj* bag, TqxObj* node, TqxCmpFn cmp) {
  if (node == nullptr) return bag;
  if (bag == nullptr) return node;
  const TqxObj* item = N(node)->item;
  // An item that compares below the first item goes in front, and its node becomes the new head.
  if (cmp(item, N(bag)->item) < 0) {
    N(node)->next = bag;
    N(bag)->prev = node;
    return node;
  }
  TqxObj* p = bag;
  while (N(p)->next && cmp(item, N(N(p)->next)->item) >= 0) p = N(p)->next;
  // Cleared so that Tqx_Binsert treats node as a chain of one.
  N(node)->next = nullptr;
  Tqx_Binsert(p, node);
  return bag;
}

TqxObj* Tqx_Bremove(TqxObj* bag, TqxObj* node) {
  if (bag == nullptr || node == nullptr) return bag;
  QxNode* n = N(node);
  // A node without a predecessor belongs here only as the first node.
  if (n->prev == nullptr && node != bag) return bag;
  if (n->prev) N(n->prev)->next = n->next;
  if (n->next) N(n->next)->prev = n->prev;
  // Removing the head makes its successor the new head, or null when it was the only node.
  TqxObj* first = node == bag ? n->next : bag;
  n->next = n->prev = nullptr;
  return first;
}

// Frees only the node; the item it points at stays.
void Tqx_Bfree(TqxObj* node) { std::free(node); }

TqxObj* Tqx_Bdelete(TqxObj* bag, TqxObj* node) {
  if (bag == nullptr || node == nullptr) return bag;
  if (N(node)->prev == nullptr && node != bag) return bag;  // not a node of this bag
  TqxObj* first = Tqx_Bremove(bag, node);
  Tqx_Bfree(node);
  return first;
}

TqxObj* Tqx_Bscrap(TqxObj* bag) {
  // Only the nodes are freed, not their items.
  while (bag) {
    TqxObj* next = N(bag)->next;
    Tqx_Bfree(bag);
    bag = next;
  }
  return nullptr;
}

int Tqx_Bcount(const TqxObj* bag) {
  int n = 0;
  for (; bag; bag = N(bag)->next) ++n;
  return n;
}

TqxObj* Tqx_Bfind(TqxObj* bag, const TqxObj* item) {
  for (; bag; bag = N(bag)->next) {
    if (N(bag)->item == item) return bag;
  }
  return nullptr;
}

int Tqx_Bindex(const TqxObj* bag, const TqxObj* node) {
  for (int i = 0; bag; bag = N(bag)->next, ++i) {
    if (bag == node) return i;
  }
  return -1;
}

TqxObj* Tqx_Bnth(TqxObj* bag, int n) {
  if (n < 0) return nullptr;
  // Returns null when n reaches past the last node.
  for (; bag && n > 0; --n) bag = N(bag)->next;
  return bag;
}

TqxObj* Tqx_Bnthid(TqxObj* bag, int n) { return Tqx_Bitem(Tqx_Bnth(bag, n)); }

void Tqx_Bapplyf(TqxObj* bag, TqxApplyFn fn, void* arg) {
  while (bag) {
    // next is read first, so fn may free or unlink the node it is given.
    TqxObj* next = N(bag)->next;
    fn(arg, bag);
    bag = next;
  }
}

TqxObj* Tqx_Bdup(const TqxObj* bag) {
  TqxObj* first = nullptr;
  TqxObj* last = nullptr;
  for (; bag; bag = N(bag)->next) {
    // The copy shares the items and only the nodes are new. On allocation failure the partial copy
    // is freed and null is returned.
    TqxObj* node = Tqx_Bnew(N(bag)->item);
    if (node == nullptr) return Tqx_Bscrap(first);
    if (last) {
      N(last)->next = node;
      N(node)->prev = last;
    } else {
      first = node;
    }
    last = node;
  }
  return first;
}

void Tqx_Bsort(TqxObj* bag, TqxSortFn cmp) {
  if (bag == nullptr || N(bag)->next == nullptr) return;
  std::vector<TqxObj*> items;
  // Items move between nodes while the nodes keep their order and identity, so held node pointers
  // stay valid; qsort passes cmp pointers to the TqxObj* elements.
  for (TqxObj* p = bag; p; p = N(p)->next) items.push_back(N(p)->item);
  std::qsort(items.data(), items.size(), sizeof(TqxObj*), cmp);
  std::size_t i = 0;
  for (TqxObj* p = bag; p; p = N(p)->next) N(p)->item = items[i++];
}
