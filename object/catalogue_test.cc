// Checks of the object catalogue as data: the registry, the field tables and
// their rows, and (through the object model) that every type builds, copies,
// frees and survives a decompose/compose round trip.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "object/catalogue.h"
#include "object/qx_def.h"
#include "object/tqx.h"

namespace {

// Expected shape of one registered type: its exact registry name, the number of rows before the
// table's terminator, and its aliases in table order.
struct TypeCase {
  const char* name;
  // Counts stored and unstored rows alike, because CountFields stops only at the null-named
  // terminator row.
  int fields;
  std::vector<std::string_view> aliases;
};

// Every registered type in lookup order, with its field count and aliases.
const TypeCase kTypes[] = {
    {"obj-archive", 3, {}},
    {"obj-bitmap", 8, {}},
    {"obj-class", 2, {}},
    {"obj-connect", 67, {}},
    {"obj-contxt", 32, {}},
    {"obj-cover", 23, {"coverpage"}},
    {"obj-cron", 3, {}},
    {"obj-ctag", 4, {}},
    {"obj-cvrinfo", 14, {}},
    {"obj-cvrtag", 16, {}},
    {"obj-datasource", 28, {}},
    {"obj-dblk", 16, {}},
    {"obj-dbfld", 7, {}},
    {"obj-dbidx", 3, {}},
    {"obj-db", 8, {}},
    {"obj-dest", 11, {"recipient", "sender"}},
    {"obj-dslookup", 2, {}},
    {"obj-dstat", 31, {}},
    {"obj-env", 68, {"fax-envelope"}},
    {"obj-faxhdr", 34, {}},
    {"obj-faxinfo", 43, {}},
    {"obj-faxreq", 104, {}},
    {"obj-fblk", 11, {}},
    {"obj-fifo", 7, {}},
    {"obj-file", 18, {"file", "overlay"}},
    {"obj-fileno", 5, {}},
    {"obj-fim", 6, {}},
    {"obj-fimjob", 18, {}},
    {"obj-folder", 6, {}},
    {"obj-ini", 5, {}},
    {"obj-list", 1, {"list"}},
    {"obj-log", 3, {}},
    {"obj-monitor", 3, {}},
    {"obj-localtag", 3, {}},
    {"obj-mspec", 11, {}},
    {"obj-nblk", 13, {}},
    {"obj-param", 40, {"sendparams"}},
    {"obj-pathmap", 3, {}},
    {"obj-pinfo", 2, {}},
    {"obj-pnum", 15, {}},
    {"obj-rect", 7, {}},
    {"obj-reqadm", 10, {}},
    {"obj-reqid", 10, {"request-id"}},
    {"obj-reqlst", 5, {}},
    {"obj-requpd", 3, {}},
    {"obj-requpl", 10, {}},
    {"obj-resource", 6, {}},
    {"obj-qstat", 16, {}},
    {"obj-srvi", 15, {}},
    {"obj-state", 12, {}},
    {"obj-status", 72, {}},
    {"obj-taginfo", 2, {}},
    {"obj-text", 1, {}},
    {"obj-thumb", 4, {}},
    {"obj-user", 109, {}},
    {"obj-usralt", 5, {}},
    {"obj-company", 3, {}},
    {"obj-person", 37, {}},
    {"obj-group", 3, {}},
    {"obj-member", 3, {}},
    {"obj-pb", 10, {}},
    {"obj-pbcom", 18, {}},
    {"obj-cmdrsp", 23, {"cmdrsp"}},
    {"obj-modify", 2, {}},
    {"obj-msginfo", 5, {}},
    {"obj-reqcd", 23, {}},
    {"obj-reqimg", 2, {}},
    {"obj-reqprt", 2, {}},
    {"obj-reqstat", 11, {}},
    {"obj-reqsto", 2, {}},
    {"obj-route", 5, {}},
};

// Counts rows up to the row whose name is null. The terminator is not counted, so a table holding
// only the terminator gives 0.
int CountFields(const QxTypeDef* def) {
  int n = 0;
  while (def->fields[n].name != nullptr) ++n;
  return n;
}

// Walks the null-terminated registry and compares names exactly. Unlike Tqx_Build_Obj, it finds
// neither aliases nor other spellings, and it gives null when the name is absent.
const QxTypeDef* FindType(std::string_view name) {
  for (const QxTypeDef* const* d = qx_objs; *d != nullptr; ++d) {
    if ((*d)->name == name) return *d;
  }
  return nullptr;
}

// Returns the first row of that name in the table, whether or not the row has storage, or null
// when there is none.
const QxField* FindField(const QxTypeDef* def, std::string_view name) {
  for (const QxField* f = def->fields; f->name != nullptr; ++f) {
    if (f->name == name) return f;
  }
  return nullptr;
}

TEST(CatalogueTest, RegistryHoldsTheTypesInLookupOrder) {
  std::size_t i = 0;
  for (; qx_objs[i] != nullptr; ++i) {
    // Stops the walk before it can read past kTypes when the registry holds more types than
    // expected.
    ASSERT_LT(i, std::size(kTypes));
    EXPECT_STREQ(kTypes[i].name, qx_objs[i]->name) << "position " << i;
  }
  // Makes sure the registry ends exactly where the expected list does, so that no type is missing
  // at the end.
  EXPECT_EQ(71u, i);
}

// Checks each expected type by its exact name, which makes kTypes the authority on both field
// counts and alias order.
TEST(CatalogueTest, EveryTypeHasItsFieldCountAndAliases) {
  for (const TypeCase& tc : kTypes) {
    const QxTypeDef* def = FindType(tc.name);
    ASSERT_NE(nullptr, def) << tc.name;
    EXPECT_EQ(tc.fields, CountFields(def)) << tc.name;
    std::vector<std::string_view> aliases;
    // A type with no alias array at all and a type with an empty null-terminated array both give
    // an empty vector. The loop therefore checks the pointer before it dereferences it.
    for (const char* const* a = def->aliases; a != nullptr && *a != nullptr; ++a) {
      aliases.push_back(*a);
    }
    EXPECT_EQ(tc.aliases, aliases) << tc.name;
  }
}

// Only list and object rows may name an element type, and that name must be found exactly as
// registered.
TEST(CatalogueTest, ElementTypesNameRegisteredTypes) {
  for (const QxTypeDef* const* d = qx_objs; *d != nullptr; ++d) {
    for (const QxField* f = (*d)->fields; f->name != nullptr; ++f) {
      if (f->elemtype == nullptr) continue;
      EXPECT_TRUE(f->type == TYP_LIST || f->type == TYP_OBJ) << (*d)->name << "." << f->name;
      EXPECT_NE(nullptr, FindType(f->elemtype)) << (*d)->name << "." << f->name;
    }
  }
}

// Every stored field lies inside the record and every string has room for
// at least one character.
TEST(CatalogueTest, FieldsFitTheirRecords) {
  for (const QxTypeDef* const* d = qx_objs; *d != nullptr; ++d) {
    for (const QxField* f = (*d)->fields; f->name != nullptr; ++f) {
      // String and path lengths include the terminator, so 2 is the least length that holds one
      // character.
      if (f->type == TYP_STR || f->type == TYP_PATH) {
        EXPECT_GE(f->length, 2) << (*d)->name << "." << f->name;
      }
      // Rows with a negative offset have no storage in the record, so there is no layout to check
      // for them.
      if (f->offset < 0) continue;
      // The storage size comes from the row's type and length alone, rebuilt here from the field's
      // own attributes.
      int32_t size = qx_storage_size(QxRow{f->name, f->type, f->length});
      // The first pointer-sized word is kept free of fields. For example, with 8-byte pointers, a
      // field at offset 8 with 32 bytes of storage needs a record size of at least 40.
      EXPECT_GE(f->offset, static_cast<int32_t>(sizeof(void*))) << (*d)->name << "." << f->name;
      EXPECT_LE(f->offset + size, static_cast<int32_t>((*d)->size)) << (*d)->name << "." << f->name;
    }
  }
}

// Expected attributes of one row. The stored flag stands for a non-negative offset, and null
// expects the row to have no element type or alias.
struct RowCase {
  const char* type;
  const char* field;
  int32_t code;
  int32_t length;
  const char* elemtype;
  const char* alias;
  bool stored;
};

// Rows that other modules depend on in particular.
const RowCase kRows[] = {
    {"obj-cmdrsp", "appdata", TYP_STR, 256, nullptr, "application-data", true},
    {"obj-cmdrsp", "rspfmt", TYP_STR, 32, nullptr, "response-format", true},
    {"obj-cmdrsp", "reference", TYP_WORD, 0, nullptr, "command-reference", true},
    {"obj-cmdrsp", "objptr", TYP_OBJ, 0, nullptr, nullptr, true},
    {"obj-cmdrsp", "pathmaps", TYP_LIST, 0, "obj-pathmap", nullptr, true},
    {"obj-reqadm", "argvobj", TYP_OBJ, 0, nullptr, nullptr, true},
    {"obj-reqadm", "argpath", TYP_PATH, 256, nullptr, nullptr, true},
    {"obj-contxt", "timezone", TYP_STR, 32, nullptr, nullptr, true},
    {"obj-contxt", "timefmt", TYP_STR, 32, nullptr, nullptr, true},
    {"obj-env", "destptr", TYP_LIST, 0, "obj-dest", "recipients", true},
    {"obj-env", "icc", TYP_STR, 256, nullptr, nullptr, false},
    {"obj-env", "obj-dest", TYP_OBJ, 0, "obj-dest", "recipient", false},
    {"obj-env", "mailfmt", TYP_ENUM, 0, nullptr, nullptr, false},
    {"obj-faxreq", "ltags", TYP_LIST, 0, "obj-localtag", nullptr, true},
    {"obj-status", "errmsg", TYP_STR, 256, nullptr, nullptr, true},
    {"obj-thumb", "thumb", TYP_DDAT, 2176, nullptr, nullptr, true},
    {"obj-user", "directories", TYP_LIST, 0, "obj-resource", nullptr, true},
    {"obj-dbfld", "tgtype", TYP_ENUM, 0, nullptr, nullptr, true},
};

// STREQ treats two null pointers as equal, so a null expected elemtype or alias passes only when
// the row's is null too.
TEST(CatalogueTest, RowsCarryTheirAttributes) {
  for (const RowCase& rc : kRows) {
    const QxTypeDef* def = FindType(rc.type);
    ASSERT_NE(nullptr, def) << rc.type;
    const QxField* f = FindField(def, rc.field);
    ASSERT_NE(nullptr, f) << rc.type << "." << rc.field;
    EXPECT_EQ(rc.code, f->type) << rc.field;
    EXPECT_EQ(rc.length, f->length) << rc.field;
    EXPECT_STREQ(rc.elemtype, f->elemtype) << rc.field;
    EXPECT_STREQ(rc.alias, f->alias) << rc.field;
    // For example, the obj-env rows icc, mailfmt and obj-dest must have no storage, while destptr
    // must have storage.
    EXPECT_EQ(rc.stored, f->offset >= 0) << rc.field;
  }
}

// A list node is descriptor, next, prev and item; objptr is the item slot.
TEST(CatalogueTest, ListItemIsTheFourthWord) {
  // With 8-byte pointers, objptr must sit at offset 24 and the list record must be 32 bytes.
  const QxField* f = FindField(&qx_objdef_list, "objptr");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(static_cast<int32_t>(3 * sizeof(void*)), f->offset);
  EXPECT_EQ(4 * sizeof(void*), qx_objdef_list.size);
}

// The hook table pointer is dereferenced directly, so each of these types must have a table. Only
// obj-user is expected to have none.
TEST(CatalogueTest, HookedTypesHaveTheirHooks) {
  EXPECT_NE(nullptr, qx_objdef_list.hooks->create);
  EXPECT_NE(nullptr, qx_objdef_thumb.hooks->decomp);
  EXPECT_NE(nullptr, qx_objdef_cmdrsp.hooks->set);
  EXPECT_NE(nullptr, qx_objdef_env.hooks->get);
  EXPECT_NE(nullptr, qx_objdef_faxreq.hooks->get);
  EXPECT_EQ(nullptr, qx_objdef_user.hooks);
}

// ---------------------------------------------------------------------------
// Every type through the object model.

struct Pair {
  // The callback's kind, kept so that the field pairs and the file pairs of a stream compare as
  // different.
  int kind;
  std::string name;
  std::string value;
  // The defaulted comparison lets whole vectors of pairs be compared element by element.
  bool operator==(const Pair&) const = default;
};
using Pairs = std::vector<Pair>;

// Drops the start and stop calls, so the vector runs from objbeg to objend. A null name or value
// is kept as an empty string, and returning 0 lets the walk go on.
int Collect(void* ctx, const char* name, const char* value, int kind) {
  if (kind == QX_KIND_START || kind == QX_KIND_STOP) return 0;
  static_cast<Pairs*>(ctx)->push_back({kind, name ? name : "", value ? value : ""});
  return 0;
}

// Passes files as 0, so path fields come out as plain values without file sections.
Pairs Decompose(const TqxObj* obj) {
  Pairs out;
  EXPECT_EQ(0, Tqx_Decomp_Obj(obj, Collect, &out, 0));
  return out;
}

// Cursor over recorded pairs for Replay. It borrows the vector, which must outlive the compose.
struct Feed {
  const Pairs* pairs;
  std::size_t next = 0;
};

int Replay(void* ctx, char* name, char* value, int) {
  auto* feed = static_cast<Feed*>(ctx);
  // Returning -1 is the composer's end of input. A compose that has not reached objend by then
  // fails.
  if (feed->next >= feed->pairs->size()) return -1;
  const Pair& p = (*feed->pairs)[feed->next++];
  // Copies at most 255 characters plus the terminator, matching the composer's 256-byte name and
  // value buffers. The kind argument is ignored.
  std::snprintf(name, 256, "%s", p.name.c_str());
  std::snprintf(value, 256, "%s", p.value.c_str());
  return 0;
}

// Declared ahead because Fill and Sample call each other for nested objects.
TqxObj* Sample(const char* type, int depth);

// Gives every stored field of obj a value of its type; nested objects and
// list elements (of the element type, else obj-text) get values one level deep.
void Fill(TqxObj* obj, int depth) {
  for (const QxField* f = obj->def->fields; f->name != nullptr; ++f) {
    // Rows without storage cannot be set through their own slot, so they are left out.
    if (f->offset < 0) continue;
    // List and object rows without an element type, such as obj-pb's perflds, get obj-text
    // elements.
    const char* elem = f->elemtype != nullptr ? f->elemtype : "obj-text";
    switch (f->type) {
      case TYP_STR:
        EXPECT_EQ(0, Tqx_Set_Char(obj, f->name, "v")) << f->name;
        break;
      case TYP_PATH:
        EXPECT_EQ(0, Tqx_Set_Char(obj, f->name, "/tmp/v")) << f->name;
        break;
      case TYP_ENUM:
        EXPECT_EQ(0, Tqx_Set_Enum(obj, f->name, TYP_STR)) << f->name;
        break;
      case TYP_WORD:
      case TYP_LONG:
        EXPECT_EQ(0, Tqx_Set(obj, f->name, "7")) << f->name;
        break;
      case TYP_BOOL:
        EXPECT_EQ(0, Tqx_Set_Bool(obj, f->name, 1)) << f->name;
        break;
      case TYP_TIME:
        EXPECT_EQ(0, Tqx_Set_Time(obj, f->name, 86400)) << f->name;
        break;
      case TYP_LIST:
        // Depth bounds the recursion. Sample(type, 1) fills nested objects at depth 0, and those
        // get scalar values only.
        if (depth > 0) {
          EXPECT_EQ(0, Tqx_Set_List(obj, f->name, TqxPtr(Tqx_Bnew(Sample(elem, depth - 1)))));
        }
        break;
      case TYP_OBJ:
        if (depth > 0) {
          EXPECT_EQ(0, Tqx_Set_Obj(obj, f->name, TqxPtr(Sample(elem, depth - 1))));
        }
        break;
      // Data blocks and any other row types keep the values they were built with.
      default:
        break;
    }
  }
}

// Uses EXPECT rather than ASSERT, because gtest's ASSERT macros return from the enclosing function
// and work only in functions returning void.
TqxObj* Sample(const char* type, int depth) {
  TqxObj* obj = Tqx_Build_Obj(type);
  EXPECT_NE(nullptr, obj) << type;
  if (obj != nullptr) Fill(obj, depth);
  return obj;
}

TEST(CatalogueModelTest, EveryTypeBuildsByNameAndAlias) {
  for (const TypeCase& tc : kTypes) {
    // Tries each alias first and then the canonical name, so every spelling a type answers to is
    // built once.
    std::vector<std::string_view> names = tc.aliases;
    names.push_back(tc.name);
    for (std::string_view name : names) {
      TqxPtr obj(Tqx_Build_Obj(name));
      if (std::string_view(tc.name) == "obj-list") {
        EXPECT_EQ(nullptr, obj) << "an empty list is the null pointer";
        continue;
      }
      ASSERT_NE(nullptr, obj) << name;
      // An object built by an alias still reports the canonical type name.
      EXPECT_STREQ(tc.name, Tqx_Object_Type(obj.get())) << name;
    }
  }
}

TEST(CatalogueModelTest, NamesMatchIgnoringCaseAndSeparators) {
  TqxPtr user(Tqx_Build_Obj("OBJ-USER"));
  // "Fax Envelope" differs from the alias fax-envelope in letter case and in having a space
  // instead of a hyphen.
  TqxPtr env(Tqx_Build_Obj("Fax Envelope"));
  EXPECT_STREQ("obj-user", Tqx_Object_Type(user.get()));
  EXPECT_STREQ("obj-env", Tqx_Object_Type(env.get()));
}

// A filled object decomposes into the same pairs as its copy and as the
// object composed back from those pairs.
TEST(CatalogueModelTest, EveryTypeCopiesAndRoundTrips) {
  for (const TypeCase& tc : kTypes) {
    SCOPED_TRACE(tc.name);
    TqxPtr obj;
    // An empty list is the null pointer, so the list case wraps one unfilled obj-text in a single
    // node.
    if (std::string_view(tc.name) == "obj-list") {
      obj.reset(Tqx_Bnew(Sample("obj-text", 0)));
    } else {
      obj.reset(Sample(tc.name, 1));
    }
    ASSERT_NE(nullptr, obj);
    Pairs pairs = Decompose(obj.get());
    // Requires objbeg, objend and at least one pair between them, so that the front and back
    // checks look at different pairs.
    ASSERT_GE(pairs.size(), 3u);
    EXPECT_EQ((Pair{QX_KIND_BEG, "objbeg", tc.name}), pairs.front());
    EXPECT_EQ((Pair{QX_KIND_END, "objend", tc.name}), pairs.back());

    TqxPtr copy(Tqx_Copy_Obj(obj.get()));
    ASSERT_NE(nullptr, copy);
    // A copy must carry every stored value and nested object, since any difference shows up in the
    // decomposed pairs.
    EXPECT_EQ(pairs, Decompose(copy.get()));

    Feed feed{&pairs};
    // The stream starts with objbeg, which the composer checks against the type being built, so
    // the pairs can be fed back unchanged.
    TqxPtr back(Tqx_Comp_Obj(tc.name, Replay, &feed, nullptr));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(pairs, Decompose(back.get()));
  }
}

}  // namespace
