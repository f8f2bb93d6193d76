// Left-child/right-sibling trees of untyped data. Along a left chain each
// node is the parent of the next; along a right chain the siblings share a
// parent.

#include <cstdlib>
#include <new>
#include <vector>

#include "object/tqx.h"

namespace {

// Makes parent the parent of node and of all of node's right siblings.
void adopt(TqxTree* node, TqxTree* parent) {
  for (; node; node = node->right) node->parent = parent;
}

// The node before node on the chain from first along the link, or null.
TqxTree* before(TqxTree* first, const TqxTree* node, TqxTree* TqxTree::*link) {
  for (TqxTree* p = first; p; p = p->*link) {
    if (p->*link == node) return p;
  }
  return nullptr;
}

// Follows the link until a node has none; an empty chain gives null.
TqxTree* last_on(TqxTree* first, TqxTree* TqxTree::*link) {
  if (first == nullptr) return nullptr;
  while (first->*link) first = first->*link;
  return first;
}

int count_on(const TqxTree* first, TqxTree* TqxTree::*link) {
  int n = 0;
  for (; first; first = first->*link) ++n;
  return n;
}

// Steps n links from first, so index 0 is first; a negative n or one at or past the end gives
// null.
TqxTree* index_on(TqxTree* first, int n, TqxTree* TqxTree::*link) {
  if (n < 0) return nullptr;
  for (; first && n > 0; --n) first = first->*link;
  return first;
}

// Zero-based place of node on the chain, or -1 when the walk ends without meeting it.
int position_on(const TqxTree* first, const TqxTree* node, TqxTree* TqxTree::*link) {
  for (int i = 0; first; first = first->*link, ++i) {
    if (first == node) return i;
  }
  return -1;
}

// The next node is read before fn runs, so fn may free or unlink the node it is given.
void apply_on(TqxTree* first, TqxTApplyFn fn, void* arg, TqxTree* TqxTree::*link) {
  while (first) {
    TqxTree* next = first->*link;
    fn(arg, first);
    first = next;
  }
}

}  // namespace

TqxTree* Tqx_Tnew(void* data) {
  auto* node = new (std::nothrow) TqxTree;
  if (node) node->data = data;
  return node;
}

void Tqx_Tfree(TqxTree* node) { delete node; }

// Frees node, its whole left subtree and every right sibling after it; with free_data set each
// data goes to std::free, so it must be null or come from malloc.
void Tqx_Tscrap(TqxTree* node, int free_data) {
  while (node) {
    TqxTree* next = node->right;
    Tqx_Tscrap(node->left, free_data);
    if (free_data) std::free(node->data);
    delete node;
    node = next;
  }
}

TqxTree* Tqx_Troot(TqxTree* node) {
  if (node == nullptr) return nullptr;
  while (node->parent) node = node->parent;
  return node;
}

// Counts parent links up to the root: a root has depth 0, its child 1, and null gives -1.
int Tqx_Tdepth(const TqxTree* node) {
  if (node == nullptr) return -1;
  int d = 0;
  for (; node->parent; node = node->parent) ++d;
  return d;
}

// Splices the left chain nodes in below at, and at's old children become children of that chain's
// last node. With a over b, inserting x gives a over x over b, and b's parent becomes x. A null at
// returns nodes; null nodes returns at.
TqxTree* Tqx_Tinsertl(TqxTree* at, TqxTree* nodes) {
  if (at == nullptr) return nodes;
  if (nodes == nullptr) return at;
  TqxTree* last = last_on(nodes, &TqxTree::left);
  last->left = at->left;
  adopt(last->left, last);
  at->left = nodes;
  nodes->parent = at;
  return at;
}

// Splices the right chain nodes in just after at among its siblings; each of them takes at's
// parent.
TqxTree* Tqx_Tinsertr(TqxTree* at, TqxTree* nodes) {
  if (at == nullptr) return nodes;
  if (nodes == nullptr) return at;
  TqxTree* last = last_on(nodes, &TqxTree::right);
  adopt(nodes, at->parent);
  last->right = at->right;
  at->right = nodes;
  return at;
}

// Hangs nodes below the deepest node of tree's left chain; returns tree, or nodes when tree is
// null.
TqxTree* Tqx_Tappendl(TqxTree* tree, TqxTree* nodes) {
  if (tree == nullptr) return nodes;
  Tqx_Tinsertl(Tqx_Tlastl(tree), nodes);
  return tree;
}

TqxTree* Tqx_Tappendr(TqxTree* tree, TqxTree* nodes) {
  if (tree == nullptr) return nodes;
  Tqx_Tinsertr(Tqx_Tlastr(tree), nodes);
  return tree;
}

// Inserts node into a left chain kept ordered by cmp on the data and returns the chain's first
// node, which is node when it sorts before the old first.
TqxTree* Tqx_Tinsertlf(TqxTree* first, TqxTree* node, TqxTCmpFn cmp) {
  if (node == nullptr) return first;
  if (first == nullptr) return node;
  // Before the first: node takes first's place, also as its parent's child, and first with its
  // siblings moves below node.
  if (cmp(node->data, first->data) < 0) {
    node->parent = first->parent;
    if (node->parent && node->parent->left == first) node->parent->left = node;
    node->left = first;
    adopt(first, node);
    return node;
  }
  TqxTree* p = first;
  while (p->left && cmp(node->data, p->left->data) >= 0) p = p->left;
  node->left = nullptr;
  Tqx_Tinsertl(p, node);
  return first;
}

// Ordered insert on a right chain with the same rule for ties: with cmp on the chars, inserting d,
// b, c, a yields a, b, c, d.
TqxTree* Tqx_Tinsertrf(TqxTree* first, TqxTree* node, TqxTCmpFn cmp) {
  if (node == nullptr) return first;
  if (first == nullptr) return node;
  if (cmp(node->data, first->data) < 0) {
    node->parent = first->parent;
    if (node->parent && node->parent->left == first) node->parent->left = node;
    node->right = first;
    return node;
  }
  TqxTree* p = first;
  while (p->right && cmp(node->data, p->right->data) >= 0) p = p->right;
  node->right = nullptr;
  Tqx_Tinsertr(p, node);
  return first;
}

// Unlinks node from the left chain starting at first and returns the new first; node's own child
// chain moves up into its place. A node not on the chain changes nothing.
TqxTree* Tqx_Tremovel(TqxTree* first, TqxTree* node) {
  if (first == nullptr || node == nullptr) return first;
  TqxTree* next = node->left;
  if (node == first) {
    adopt(next, node->parent);
    if (node->parent && node->parent->left == node) node->parent->left = next;
    first = next;
  } else {
    TqxTree* prev = before(first, node, &TqxTree::left);
    if (prev == nullptr) return first;
    prev->left = next;
    adopt(next, prev);
  }
  node->left = nullptr;
  node->parent = nullptr;
  return first;
}

// Unlinks node from the sibling chain starting at first; node keeps its children and comes back
// with no parent and no next sibling.
TqxTree* Tqx_Tremover(TqxTree* first, TqxTree* node) {
  if (first == nullptr || node == nullptr) return first;
  if (node == first) {
    if (node->parent && node->parent->left == node) node->parent->left = node->right;
    first = node->right;
  } else {
    TqxTree* prev = before(first, node, &TqxTree::right);
    if (prev == nullptr) return first;
    prev->right = node->right;
  }
  node->right = nullptr;
  node->parent = nullptr;
  return first;
}

TqxTree* Tqx_Tdeletel(TqxTree* first, TqxTree* node) {
  if (node == nullptr) return first;
  // Only a node found on the chain is freed; any other node is left alone.
  if (node != first && before(first, node, &TqxTree::left) == nullptr) return first;
  first = Tqx_Tremovel(first, node);
  Tqx_Tfree(node);
  return first;
}

TqxTree* Tqx_Ttdeleter(TqxTree* first, TqxTree* node) {
  if (node == nullptr) return first;
  if (node != first && before(first, node, &TqxTree::right) == nullptr) return first;
  first = Tqx_Tremover(first, node);
  Tqx_Tfree(node);
  return first;
}

int Tqx_Tcountl(const TqxTree* first) { return count_on(first, &TqxTree::left); }
int Tqx_Tcountr(const TqxTree* first) { return count_on(first, &TqxTree::right); }
TqxTree* Tqx_Tlastl(TqxTree* first) { return last_on(first, &TqxTree::left); }
TqxTree* Tqx_Tlastr(TqxTree* first) { return last_on(first, &TqxTree::right); }
TqxTree* Tqx_Tindexl(TqxTree* first, int n) { return index_on(first, n, &TqxTree::left); }
TqxTree* Tqx_Tindexr(TqxTree* first, int n) { return index_on(first, n, &TqxTree::right); }

int Tqx_Tnthl(const TqxTree* first, const TqxTree* node) {
  return position_on(first, node, &TqxTree::left);
}
int Tqx_Tnthr(const TqxTree* first, const TqxTree* node) {
  return position_on(first, node, &TqxTree::right);
}

void Tqx_Tapplyfl(TqxTree* first, TqxTApplyFn fn, void* arg) {
  apply_on(first, fn, arg, &TqxTree::left);
}
void Tqx_Tapplyfr(TqxTree* first, TqxTApplyFn fn, void* arg) {
  apply_on(first, fn, arg, &TqxTree::right);
}

// Visits a node, then its children, then its next sibling; links are read before fn runs so fn may
// free the node.
void Tqx_Tpreorder(TqxTree* root, TqxTApplyFn fn, void* arg) {
  while (root) {
    TqxTree* left = root->left;
    TqxTree* right = root->right;
    fn(arg, root);
    Tqx_Tpreorder(left, fn, arg);
    root = right;
  }
}

void Tqx_Tpostorder(TqxTree* root, TqxTApplyFn fn, void* arg) {
  while (root) {
    TqxTree* right = root->right;
    Tqx_Tpostorder(root->left, fn, arg);
    fn(arg, root);
    root = right;
  }
}

// Recurses into the children and then into the later siblings before calling fn on the node, so a
// node is visited after everything that follows it and the last sibling comes before the first.
void Tqx_Tendorder(TqxTree* root, TqxTApplyFn fn, void* arg) {
  if (root == nullptr) return;
  Tqx_Tendorder(root->left, fn, arg);
  Tqx_Tendorder(root->right, fn, arg);
  fn(arg, root);
}

// Sorts a sibling chain by moving data, children and parent between the nodes while the right
// links stay, so first remains the first node.
void Tqx_Tsortr(TqxTree* first, TqxTCmpFn cmp) {
  if (first == nullptr || first->right == nullptr) return;
  std::vector<TqxTree> recs;
  for (TqxTree* p = first; p; p = p->right) {
    TqxTree r;
    r.left = p->left;
    r.parent = p->parent;
    r.data = p->data;
    recs.push_back(r);
  }
  // cmp is given pointers to two of these TqxTree copies, not the data pointers that Tqx_Tinsertlf
  // and Tqx_Tinsertrf pass.
  std::qsort(recs.data(), recs.size(), sizeof(TqxTree), cmp);
  std::size_t i = 0;
  // Writes the sorted records back in chain order.
  for (TqxTree* p = first; p; p = p->right, ++i) {
    p->left = recs[i].left;
    p->parent = recs[i].parent;
    p->data = recs[i].data;
    // The children follow their data to its new node.
    adopt(p->left, p);
  }
}
