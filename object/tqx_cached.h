// Typed field access for code that reads and writes the same few fields of
// the same types on every call, such as the request exchange.
//
// Tqx_Get_Word, Tqx_Set_Char and their kin search the type's field table by
// name on every call. These give the same results but find each row once per
// object type and field name in each thread, and then read or write the
// record directly. The name is remembered by its address: pass string
// literals (or text that lives as long as the thread), never a buffer that is
// reused for other names.
//
// Only fields with storage of their own are served; a field the type lacks,
// one served only by the type's hooks, or one of another type than asked
// gives the not-set value (-1, null) or -1 from a setter, and changes nothing.
#pragma once

#include <cstdint>

#include "object/tqx.h"

// The value of a 32-bit field of that type code (TYP_WORD, TYP_LONG,
// TYP_BOOL, TYP_TIME, TYP_ENUM); -1 when it is missing or of another type.
int32_t Tqx_Cached_Get_I32(const TqxObj* obj, const char* name, int32_t type);
int Tqx_Cached_Set_I32(TqxObj* obj, const char* name, int32_t type, int32_t value);

// The text of a string or path field; null when missing, of another type or
// empty.
const char* Tqx_Cached_Get_Text(const TqxObj* obj, const char* name);
// A null text stores the empty string; a text not shorter than the field's
// length is refused with -1.
int Tqx_Cached_Set_Text(TqxObj* obj, const char* name, const char* text);

// Stores the pointer in a typ-list or typ-obj field without freeing the old
// one; the field owns it afterwards.
int Tqx_Cached_Set_Obj(TqxObj* obj, const char* name, TqxObj* value);
