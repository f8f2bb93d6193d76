// The object model: typed records read and written by field name.
//
// An object is a fixed-size record whose first word refers to its type
// descriptor (qx_def.h); its fields are read and written by name, typed or as
// text. Lists of objects are bags (doubly linked obj-list nodes), and the
// empty bag is the null pointer. Names of types, fields and enumeration values
// compare without regard to case; aliases and enumeration names also ignore
// white space, "-" and "_".
//
// Every function accepts a null object and then fails in its stated way. No
// function prints, except Tqx_List_Enums to the stream it is given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "object/qx_def.h"

// The object record. Only its first word is declared; fields follow at the
// offsets of the type's field table.
struct TqxObj {
  const QxTypeDef* def;
};

// The size of the buffer Tqx_Get and the conversions format into.
constexpr std::size_t TQX_BUFSZ = 32;

// ---------------------------------------------------------------------------
// Ownership helpers.

struct TqxDeleter {
  void operator()(TqxObj* obj) const;
};
// An owned object or bag, freed with Tqx_Free_Obj.
using TqxPtr = std::unique_ptr<TqxObj, TqxDeleter>;

// ---------------------------------------------------------------------------
// Type and object.

// A new object of the named type, or null when the type is not registered.
TqxObj* Tqx_Build_Obj(std::string_view type_name);
// Frees the object and everything it owns. 0, or -1 without a descriptor.
int Tqx_Free_Obj(TqxObj* obj);
// A deep copy owned by the caller, or null.
TqxObj* Tqx_Copy_Obj(const TqxObj* obj);
TqxObj* Tqx_Copy_List(const TqxObj* list);
// Merges src into dst of the same type: with override 0 fills the gaps of dst
// (and clears string values beginning with "!"); with override 1 lays the set
// values of src over dst. 0, or -1 when the types differ.
int Tqx_Update_Obj(TqxObj* dst, const TqxObj* src, int override);

const char* Tqx_Object_Type(const TqxObj* obj);
const char* Tqx_Object_Name(const TqxObj* obj);
int Tqx_Is_Obj_Type(const TqxObj* obj, std::string_view name);
int Tqx_Match_Obj_Type(std::string_view name, std::string_view type_name);

int Tqx_Field_Type(const TqxObj* obj, std::string_view field);
const char* Tqx_Field_Name(const TqxObj* obj, std::string_view field);
int Tqx_Field_Length(const TqxObj* obj, std::string_view field);

// ---------------------------------------------------------------------------
// Typed access. A getter of a missing field or a field of another type gives
// the not-set value; a setter of one returns -1 and changes nothing.

int32_t Tqx_Get_Word(const TqxObj* obj, std::string_view field);
int32_t Tqx_Get_Long(const TqxObj* obj, std::string_view field);
int32_t Tqx_Get_Bool(const TqxObj* obj, std::string_view field);
int32_t Tqx_Get_Time(const TqxObj* obj, std::string_view field);
int32_t Tqx_Get_Enum(const TqxObj* obj, std::string_view field);
// Pointer into the record, or null when empty, missing or not a string.
const char* Tqx_Get_Char(const TqxObj* obj, std::string_view field);
// Borrowed pointers; each accepts typ-list and typ-obj fields.
TqxObj* Tqx_Get_List(const TqxObj* obj, std::string_view field);
TqxObj* Tqx_Get_Obj(const TqxObj* obj, std::string_view field);
// typ-ddat and typ-sdat.
void* Tqx_Get_Data(const TqxObj* obj, std::string_view field);

int Tqx_Set_Word(TqxObj* obj, std::string_view field, int32_t value);
int Tqx_Set_Long(TqxObj* obj, std::string_view field, int32_t value);
int Tqx_Set_Bool(TqxObj* obj, std::string_view field, int32_t value);
int Tqx_Set_Time(TqxObj* obj, std::string_view field, int32_t value);
int Tqx_Set_Enum(TqxObj* obj, std::string_view field, int32_t value);
// A null text stores the empty string; a text not shorter than the field's
// length is refused with -1.
int Tqx_Set_Char(TqxObj* obj, std::string_view field, const char* text);
// Store an owned list or object in a list or object field, which takes it over
// and frees what it held before. 0; -1 when the field is not a list or object
// field, and the value given is freed: ownership always passes.
int Tqx_Set_List(TqxObj* obj, std::string_view field, TqxPtr list);
int Tqx_Set_Obj(TqxObj* obj, std::string_view field, TqxPtr value);
// Detach what a list or object field holds and hand it to the caller; the
// field is left empty. Null when it held nothing or is no such field.
TqxPtr Tqx_Take_List(TqxObj* obj, std::string_view field);
TqxPtr Tqx_Take_Obj(TqxObj* obj, std::string_view field);
int Tqx_Set_Data(TqxObj* obj, std::string_view field, void* data);

// ---------------------------------------------------------------------------
// Generic access by text.

// The field's text, or null when it is not set, missing, or obj is null.
// Numbers, booleans and times are formatted into buf (TQX_BUFSZ bytes);
// strings point into the record, enumeration names into the constant table.
// For the four pointer types the stored pointer itself is returned.
const char* Tqx_Get(const TqxObj* obj, std::string_view field, char* buf);
// Converts and stores text; a field the type lacks is ignored (0).
int Tqx_Set(TqxObj* obj, std::string_view field, const char* value);
// As Tqx_Set for the pointer types: stores the pointer itself.
int Tqx_Set_Ptr(TqxObj* obj, std::string_view field, const void* ptr);

// ---------------------------------------------------------------------------
// Conversions. Buffers are at least TQX_BUFSZ bytes.

char* Tqx_Word_To_Buf(int32_t v, char* buf);
char* Tqx_Long_To_Buf(int32_t v, char* buf);
char* Tqx_Bool_To_Buf(int32_t v, char* buf);
char* Tqx_Time_To_Buf(int32_t t, char* buf);
int32_t Tqx_Str_To_Word(const char* s);
int32_t Tqx_Str_To_Long(const char* s);
int32_t Tqx_Str_To_Bool(const char* s);
int32_t Tqx_Str_To_Time(const char* s);

const char* Tqx_Enum_To_Str(int32_t v);
char* Tqx_Enum_To_Buf(int32_t v, char* buf);
char* Tqx_Enum_To_XML(int32_t v, char* buf);
int32_t Tqx_Str_To_Enum(const char* s);
// Writes every table entry as "%-4d  (%04x)  %s\n".
void Tqx_List_Enums(std::FILE* stream);

// ---------------------------------------------------------------------------
// Decompose and compose: an object as a stream of name/value pairs.

// Decompose kinds.
enum QxKind : int {
  QX_KIND_BEG = 1,       // "objbeg", value the type name
  QX_KIND_END = 2,       // "objend", value the type name
  QX_KIND_FIELD = 3,     // a field and its text
  QX_KIND_FILEBEG = 4,   // "filebeg", value the file's name
  QX_KIND_FILEEND = 5,   // "fileend", value the file's name
  QX_KIND_FILEDATA = 6,  // "filedata", value one encoded line
  QX_KIND_START = 7,     // begin of the stream
  QX_KIND_STOP = 8,      // end of the stream
  QX_KIND_FILE = 9,      // a path field; its file's section follows
};

// Walks the object as pairs. With files, a path field that names a file is
// passed as QX_KIND_FILE and followed by the file's section (object/textenc.h);
// a file that cannot be read fails the walk (-1). A non-zero callback result
// stops the walk and is returned.
int Tqx_Decomp_Obj(const TqxObj* obj, QxDecompFn callback, void* ctx, int files);
// Builds an object of the type from pairs. With dir, a path value "*" is
// followed by a file section, which is stored in dir and whose local path
// becomes the value. Null when the pairs do not make such an object.
TqxObj* Tqx_Comp_Obj(std::string_view type_name, QxReadFn reader, void* ctx, const char* dir);

// ---------------------------------------------------------------------------
// Bags: doubly linked lists of obj-list nodes. All accept a null bag.

using TqxCmpFn = int (*)(const TqxObj* a, const TqxObj* b);
// Sort comparator as qsort passes it: pointers to two item pointers.
using TqxSortFn = int (*)(const void* a, const void* b);
using TqxApplyFn = void (*)(void* arg, TqxObj* node);

TqxObj* Tqx_Bnew(TqxObj* item);
TqxObj* Tqx_Bappend(TqxObj* bag, TqxObj* nodes);
TqxObj* Tqx_Binsert(TqxObj* at, TqxObj* nodes);
TqxObj* Tqx_Binsertf(TqxObj* bag, TqxObj* node, TqxCmpFn cmp);
TqxObj* Tqx_Bremove(TqxObj* bag, TqxObj* node);
TqxObj* Tqx_Bdelete(TqxObj* bag, TqxObj* node);
void Tqx_Bfree(TqxObj* node);
TqxObj* Tqx_Bscrap(TqxObj* bag);
int Tqx_Bcount(const TqxObj* bag);
TqxObj* Tqx_Blast(TqxObj* bag);
TqxObj* Tqx_Bfind(TqxObj* bag, const TqxObj* item);
int Tqx_Bindex(const TqxObj* bag, const TqxObj* node);
TqxObj* Tqx_Bnth(TqxObj* bag, int n);
TqxObj* Tqx_Bnthid(TqxObj* bag, int n);
void Tqx_Bapplyf(TqxObj* bag, TqxApplyFn fn, void* arg);
TqxObj* Tqx_Bdup(const TqxObj* bag);
void Tqx_Bsort(TqxObj* bag, TqxSortFn cmp);

// Node links and item.
TqxObj* Tqx_Bnext(const TqxObj* node);
TqxObj* Tqx_Bprev(const TqxObj* node);
TqxObj* Tqx_Bitem(const TqxObj* node);
void Tqx_Bset_item(TqxObj* node, TqxObj* item);

// Builds a bag by appending nodes at its end in constant time; Tqx_Bappend
// walks the whole bag for every node. The bag is handed out by take().
class TqxBagTail {
 public:
  void append(TqxObj* node) {
    if (node == nullptr) return;
    if (first_ == nullptr) {
      first_ = node;
    } else {
      Tqx_Binsert(last_, node);
    }
    last_ = node;
  }
  TqxObj* take() {
    TqxObj* bag = first_;
    first_ = last_ = nullptr;
    return bag;
  }

 private:
  TqxObj* first_ = nullptr;
  TqxObj* last_ = nullptr;
};

// Range-for over the items of a bag: for (TqxObj* item : TqxItems(bag)).
class TqxItems {
 public:
  explicit TqxItems(const TqxObj* bag) : bag_(bag) {}
  class iterator {
   public:
    explicit iterator(const TqxObj* node) : node_(node) {}
    TqxObj* operator*() const { return Tqx_Bitem(node_); }
    iterator& operator++() {
      node_ = Tqx_Bnext(node_);
      return *this;
    }
    bool operator!=(const iterator& o) const { return node_ != o.node_; }

   private:
    const TqxObj* node_;
  };
  iterator begin() const { return iterator(bag_); }
  iterator end() const { return iterator(nullptr); }

 private:
  const TqxObj* bag_;
};

// ---------------------------------------------------------------------------
// Trees: left-child/right-sibling trees of untyped data.

struct TqxTree {
  TqxTree* right = nullptr;   // next sibling
  TqxTree* left = nullptr;    // first child
  TqxTree* parent = nullptr;
  void* data = nullptr;
};

using TqxTCmpFn = int (*)(const void* a, const void* b);
using TqxTApplyFn = void (*)(void* arg, TqxTree* node);

TqxTree* Tqx_Tnew(void* data);
void Tqx_Tfree(TqxTree* node);
void Tqx_Tscrap(TqxTree* node, int free_data);
TqxTree* Tqx_Troot(TqxTree* node);
int Tqx_Tdepth(const TqxTree* node);
TqxTree* Tqx_Tinsertl(TqxTree* at, TqxTree* nodes);
TqxTree* Tqx_Tinsertr(TqxTree* at, TqxTree* nodes);
TqxTree* Tqx_Tappendl(TqxTree* tree, TqxTree* nodes);
TqxTree* Tqx_Tappendr(TqxTree* tree, TqxTree* nodes);
TqxTree* Tqx_Tinsertlf(TqxTree* first, TqxTree* node, TqxTCmpFn cmp);
TqxTree* Tqx_Tinsertrf(TqxTree* first, TqxTree* node, TqxTCmpFn cmp);
TqxTree* Tqx_Tremovel(TqxTree* first, TqxTree* node);
TqxTree* Tqx_Tremover(TqxTree* first, TqxTree* node);
TqxTree* Tqx_Tdeletel(TqxTree* first, TqxTree* node);
TqxTree* Tqx_Ttdeleter(TqxTree* first, TqxTree* node);
int Tqx_Tcountl(const TqxTree* first);
int Tqx_Tcountr(const TqxTree* first);
TqxTree* Tqx_Tlastl(TqxTree* first);
TqxTree* Tqx_Tlastr(TqxTree* first);
TqxTree* Tqx_Tindexl(TqxTree* first, int n);
TqxTree* Tqx_Tindexr(TqxTree* first, int n);
int Tqx_Tnthl(const TqxTree* first, const TqxTree* node);
int Tqx_Tnthr(const TqxTree* first, const TqxTree* node);
void Tqx_Tapplyfl(TqxTree* first, TqxTApplyFn fn, void* arg);
void Tqx_Tapplyfr(TqxTree* first, TqxTApplyFn fn, void* arg);
void Tqx_Tpreorder(TqxTree* root, TqxTApplyFn fn, void* arg);
void Tqx_Tpostorder(TqxTree* root, TqxTApplyFn fn, void* arg);
void Tqx_Tendorder(TqxTree* root, TqxTApplyFn fn, void* arg);
// cmp receives pointers to two records laid out like TqxTree.
void Tqx_Tsortr(TqxTree* first, TqxTCmpFn cmp);
