// The internal layer of the object model: descriptor and field lookups, the
// generic behaviour of every hook, and the per-type text converters. Used by
// the hooks, the bag and tree code and the object-XML mapping.
#pragma once

#include <cstdint>
#include <string_view>

#include "object/qx_def.h"
#include "object/tqx.h"

// ---------------------------------------------------------------------------
// Name matching.

// Strict: the whole text, ignoring case.
bool qx_name_eq(std::string_view a, std::string_view b);
// Loose: ignoring case, white space, "-" and "_" on both sides.
bool qx_name_eq_loose(std::string_view a, std::string_view b);

// ---------------------------------------------------------------------------
// Lookups.

// The registered type whose name matches strictly or one of whose aliases
// matches loosely; the first in registry order wins. Null when none does.
const QxTypeDef* qx_obj_by_type(std::string_view name);
// The object's descriptor, or null for a null object.
const QxTypeDef* qx_obj_info(const TqxObj* obj);
// The object's field table, or null.
const QxField* qx_field_info(const TqxObj* obj);
// The first row whose name matches strictly or whose alias matches loosely.
const QxField* qx_field_list(std::string_view name, const QxField* table);
// The row of the object's table for name, or null.
const QxField* qx_field(std::string_view name, const TqxObj* obj);
// 1 when the row answers to name (its name strictly, its alias loosely).
int qx_is_field(const QxField* row, std::string_view name);
// The row's primary name, or null.
const char* qx_field_name(const QxField* row);
// 1 for the owned and shared pointer types ddat, sdat, list and obj.
bool qx_is_ptr_type(int32_t type);

// ---------------------------------------------------------------------------
// Raw field storage. The row must have storage (offset != -1) and the type
// the slot holds; these neither look up nor check.

int32_t qx_load_i32(const TqxObj* obj, const QxField* row);
void qx_store_i32(TqxObj* obj, const QxField* row, int32_t v);
void* qx_load_ptr(const TqxObj* obj, const QxField* row);
void qx_store_ptr(TqxObj* obj, const QxField* row, const void* p);
char* qx_str_slot(TqxObj* obj, const QxField* row);
const char* qx_str_slot(const TqxObj* obj, const QxField* row);

// ---------------------------------------------------------------------------
// Generic behaviour; each has the signature of the hook it stands in for.

// A zeroed record of def's size with -1 in every enumeration, number,
// boolean and time field; null when memory is short.
TqxObj* qx_create_generic(const QxTypeDef* def);
// Frees owned lists, objects and data blocks, then the record.
int qx_delete_generic(TqxObj* obj);
// A byte copy with owned lists and objects copied deep and owned data blocks
// left null.
TqxObj* qx_copy_generic(const TqxObj* obj);
// Text of a field by the field type table; null when not set or missing.
const char* qx_get_generic(const TqxObj* obj, std::string_view field, char* buf);
// Converts and stores text (the pointer for pointer types); a field the type
// lacks gives 0.
int qx_set_generic(TqxObj* obj, std::string_view field, const char* value);
// Composes a new object of def from the reader's pairs up to "objend".
TqxObj* qx_comp_generic(const QxTypeDef* def, QxReadFn reader, void* ctx, const char* dir);
// Writes "objbeg", the set fields and "objend" of the object.
int qx_decomp_generic(const TqxObj* obj, QxDecompFn fn, void* ctx, int files);

// Per-type text converters of a row with storage. Getters return null for
// a value that is not set; setters return 0 or -1 as Tqx_Set does.
const char* qx_get_word(const TqxObj* obj, const QxField* row, char* buf);
const char* qx_get_long(const TqxObj* obj, const QxField* row, char* buf);
const char* qx_get_bool(const TqxObj* obj, const QxField* row, char* buf);
const char* qx_get_time(const TqxObj* obj, const QxField* row, char* buf);
const char* qx_get_enum(const TqxObj* obj, const QxField* row, char* buf);
const char* qx_get_char(const TqxObj* obj, const QxField* row, char* buf);
int qx_set_word(TqxObj* obj, const QxField* row, const char* value);
int qx_set_long(TqxObj* obj, const QxField* row, const char* value);
int qx_set_bool(TqxObj* obj, const QxField* row, const char* value);
int qx_set_time(TqxObj* obj, const QxField* row, const char* value);
int qx_set_enum(TqxObj* obj, const QxField* row, const char* value);
int qx_set_char(TqxObj* obj, const QxField* row, const char* value);

// ---------------------------------------------------------------------------
// Building blocks of the hooks.

// A new object of def through its create hook or the generic create.
TqxObj* qx_build(const QxTypeDef* def);
// Decomposes one object (hook or generic), without the stream's start and
// stop pairs.
int qx_decomp_obj(const TqxObj* obj, QxDecompFn fn, void* ctx, int files);
// Decomposes one field row of obj as the generic decompose does.
int qx_decomp_field(const TqxObj* obj, const QxField* row, QxDecompFn fn, void* ctx, int files);

// A handler a compose hook gives qx_comp_fill for the pairs it treats
// itself: 1 handled, 0 not handled (treated generically), -1 failure.
using QxPairFn = int (*)(TqxObj* obj, const char* name, const char* value, void* state);
// Reads pairs into obj up to "objend". 0, or -1 on failure (obj is then
// still the caller's to free).
int qx_comp_fill(TqxObj* obj, QxReadFn reader, void* ctx, const char* dir, QxPairFn special,
                 void* state);
// Composes an object (or a list) of def: 0 with *out set (null for an empty
// list), or -1.
int qx_comp_nested(const QxTypeDef* def, QxReadFn reader, void* ctx, const char* dir,
                   TqxObj** out);

// The list compose: reads "objptr" pairs up to "objend". 0 with *out the
// bag (null when empty), or -1.
int qx_list_comp(QxReadFn reader, void* ctx, const char* dir, TqxObj** out);

// The bag node: an obj-list record laid out as descriptor, next, prev, item.
struct QxNode {
  TqxObj head;
  TqxObj* next;
  TqxObj* prev;
  TqxObj* item;
};

inline QxNode* qx_node(TqxObj* obj) { return reinterpret_cast<QxNode*>(obj); }
inline const QxNode* qx_node(const TqxObj* obj) { return reinterpret_cast<const QxNode*>(obj); }
