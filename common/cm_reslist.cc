/*
 * Turns the static code tables into bags of obj-resource objects for listings. Each public
 * function passes its table and a field mask to code_list. code_list builds one object per row
 * with make_resource and links it into the bag with append. cm_lang_list runs the same loop by
 * hand, so it can skip unlisted rows and store the row id. Descriptions come from res_load_string
 * in the requested language. A row whose object cannot be built or linked is left out, and the bag
 * stays null when no row gets in.
 */
#include "common/cm_reslist.h"

#include <span>
#include <string>

#include "common/cm_codes.h"
#include "common/res_msg.h"

namespace {

// Which of the optional members a listing sets.
enum ResFields : unsigned { kNameDesc = 0, kDflt = 1, kType = 2 };

// Builds one obj-resource; null when the row does not fit the object.
TqxPtr make_resource(CmText name, std::string_view desc, int32_t type, bool dflt,
                     unsigned fields) {
  TqxPtr res(Tqx_Build_Obj("obj-resource"));
  if (!res) return nullptr;
  // The copies hand the setters terminated C strings, which a string_view does not promise.
  const std::string name_text(name);
  const std::string desc_text(desc);
  if (Tqx_Set_Char(res.get(), "rname", name_text.c_str()) != 0) return nullptr;
  if (Tqx_Set_Char(res.get(), "rdesc", desc_text.c_str()) != 0) return nullptr;
  // rname and rdesc are set for each row. The mask adds only rdflt and rtype: kNameDesc is zero
  // and adds neither, and kDflt | kType (3) adds both.
  if ((fields & kDflt) && Tqx_Set_Bool(res.get(), "rdflt", dflt ? 1 : 0) != 0) return nullptr;
  if ((fields & kType) && Tqx_Set_Word(res.get(), "rtype", type) != 0) return nullptr;
  return res;
}

// Appends item to bag; a row that cannot be linked is dropped.
void append(TqxPtr& bag, TqxPtr item) {
  if (!item) return;
  TqxObj* node = Tqx_Bnew(item.get());
  if (node == nullptr) return;
  // Ownership passes to the node only after Tqx_Bnew has succeeded. On failure, item still owns
  // the object and frees it on return.
  item.release();
  bag.reset(Tqx_Bappend(bag.release(), node));
}

TqxPtr code_list(std::span<const CmCode> table, CmText language, unsigned fields) {
  TqxPtr bag;
  for (const CmCode& row : table) {
    append(bag, make_resource(row.keyword, res_load_string(language, row.msgid), row.value,
                              row.dflt, fields));
  }
  return bag;
}

}  // namespace

TqxPtr cm_flow_list(CmText language) {
  return code_list(cm_flow_tbl, language, kNameDesc);
}
TqxPtr cm_spkr_list(CmText language) {
  return code_list(cm_spkr_tbl, language, kNameDesc);
}
TqxPtr cm_prior_list(CmText language) { return code_list(cm_prior_tbl, language, kDflt); }
TqxPtr cm_pglen_list(CmText language) { return code_list(cm_pglen_tbl, language, kDflt); }
TqxPtr cm_reso_list(CmText language) { return code_list(cm_reso_tbl, language, kDflt); }
TqxPtr cm_aresult_list(CmText language) {
  return code_list(cm_aresult_tbl, language, kType);
}
TqxPtr cm_rresult_list(CmText language) {
  return code_list(cm_rresult_tbl, language, kType);
}

TqxPtr cm_lang_list(CmText language) {
  TqxPtr bag;
  for (const CmLang& row : cm_lang_tbl) {
    if (!row.listed) continue;
    // Here rtype is the language id, and the same id selects the description.
    append(bag, make_resource(row.keyword, res_load_string(language, row.id), row.id, row.dflt,
                              kDflt | kType));
  }
  return bag;
}
