// Filter tags: conditions of the form name, operator, value that decide
// whether an object is listed. A bag of obj-ctag objects (tagname, tagdata,
// tagcomp); an object is listed when it satisfies every tag of the bag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cm_text.h"
#include "object/tqx.h"

// Comparison codes of the enumeration enm-tag-cmp-op.
constexpr int32_t CM_CMP_EQ = 5633;  // value matches the pattern
constexpr int32_t CM_CMP_NE = 5634;  // value does not match the pattern
constexpr int32_t CM_CMP_GT = 5635;
constexpr int32_t CM_CMP_LT = 5636;
constexpr int32_t CM_CMP_GE = 5637;
constexpr int32_t CM_CMP_LE = 5638;
constexpr int32_t CM_CMP_SS = 5639;  // never holds

// The comparison code of an operator text ("=", "==", "!=", "<>", ">", "<",
// ">=", "<="), or -1.
int32_t cm_tag_op(std::string_view op);

// Parses "name op value" (name letters and digits, op a run of other
// non-blank characters) and appends the tag. Text without a name, without an
// operator or with an unknown operator leaves the bag as it was. Returns the
// bag.
TqxObj* cm_tag_add_str(TqxObj* bag, CmText text);
// Appends a tag; a name or data too long for obj-ctag leaves the bag as it
// was. Returns the bag.
TqxObj* cm_tag_add(TqxObj* bag, CmText name, CmText data, int32_t comp);

// 0 when every tag names an entry of the field list, else -1 with
// "tag %s not found in tag list" and a newline.
int cm_fld_tag_validate(const TqxObj* tags, const TqxObj* list, std::string& err);

// 1 when obj (a typed object or a List object) satisfies every tag, else 0.
int cm_fld_tag_match_obj(const TqxObj* obj, const TqxObj* tags, const TqxObj* list);
// The same for the values of a List object.
int cm_fld_tag_match_list(const TqxObj* listobj, const TqxObj* tags, const TqxObj* list);
// The same for the values of a bag of obj-localtag entries.
int cm_fld_tag_match_ltags(const TqxObj* localtags, const TqxObj* tags, const TqxObj* list);
