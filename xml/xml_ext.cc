/*
 * Registers and finds XML extensions by document type, searching runtime registrations before the
 * built-in table, which ends with a null doctype. An extension supplies mapping rows for elements
 * and response transformers, and xml_xd_to_cmd builds a command envelope from a document whose
 * root names the extension. The remaining functions format phone numbers and rewrite account
 * elements in place, hashing a plain password.
 */
#include "xml/xml_ext.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <vector>

#include "util/kut_crypt.h"
#include "xml/xml_obj.h"

namespace {

// The salt under which account passwords are scrambled.
constexpr const char* kAccountSalt = "tq";

std::vector<const XmlExtension*>& runtime_exts() {
  // Holds pointers only, so an extension must stay alive while it is registered.
  static std::vector<const XmlExtension*> exts;
  return exts;
}

// A part counts when it is non-null, non-empty and not the placeholder "!".
bool part_set(const char* s) { return s != nullptr && *s != '\0' && std::strcmp(s, "!") != 0; }

const char* child_text(const XdNode* node, const char* name) {
  const XdNode* c = xd_find_next(node->child, name);
  return c ? c->value() : nullptr;
}

}  // namespace

// Refuses only a doctype already registered at run time; a built-in doctype may be registered, and
// it then takes precedence on lookup.
int xml_add_extension(const XmlExtension* ext) {
  if (ext == nullptr || ext->doctype == nullptr) return -1;
  auto& exts = runtime_exts();
  for (const XmlExtension* e : exts) {
    if (std::strcmp(e->doctype, ext->doctype) == 0) return -1;
  }
  try {
    exts.push_back(ext);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

// Matches by doctype, not by pointer, so any extension with the same doctype removes the
// registered one.
int xml_remove_extension(const XmlExtension* ext) {
  if (ext == nullptr || ext->doctype == nullptr) return -1;
  auto& exts = runtime_exts();
  for (auto it = exts.begin(); it != exts.end(); ++it) {
    if (std::strcmp((*it)->doctype, ext->doctype) == 0) {
      exts.erase(it);
      return 0;
    }
  }
  return -1;
}

const XmlExtension* xml_lookup_extension(const char* doctype) {
  if (doctype == nullptr) return nullptr;
  for (const XmlExtension* e : runtime_exts()) {
    if (std::strcmp(e->doctype, doctype) == 0) return e;
  }
  for (const XmlExtension* e = xml_builtin_exts; e->doctype; ++e) {
    if (std::strcmp(e->doctype, doctype) == 0) return e;
  }
  return nullptr;
}

const XmlExtension* xml_get_extension(const XdNode* node) {
  if (node == nullptr) return nullptr;
  while (node->parent) node = node->parent;
  return xml_lookup_extension(node->name());
}

const XmlMapping* xml_get_mapping(const XdNode* node) {
  const XmlExtension* ext = xml_get_extension(node);
  if (ext == nullptr || ext->mappings == nullptr) return nullptr;
  // Rows end at a null name, and a row must match the node's own name exactly, case included.
  for (const XmlMapping* m = ext->mappings; m->name; ++m) {
    if (std::strcmp(m->name, node->name()) == 0) return m;
  }
  return nullptr;
}

int xml_map_element(const XmlMapping* row, XdNode* node, TqxObj* obj, std::string& errbuf) {
  // No row or no function means there is nothing to map, which counts as success.
  if (row == nullptr || row->fn == nullptr) return 0;
  return row->fn(node, obj, errbuf);
}

const XmlXfmr* xml_lookup_xfmr(int32_t cmdtype, const char* format) {
  if (format == nullptr) return nullptr;
  // Both the command type and the format must match; the first hit wins, runtime extensions before
  // built-ins.
  auto search = [&](const XmlExtension* e) -> const XmlXfmr* {
    if (e->cmdtype != cmdtype || e->xfmrs == nullptr) return nullptr;
    for (const XmlXfmr* x = e->xfmrs; x->format; ++x) {
      if (std::strcmp(x->format, format) == 0) return x;
    }
    return nullptr;
  };
  for (const XmlExtension* e : runtime_exts()) {
    if (const XmlXfmr* x = search(e)) return x;
  }
  for (const XmlExtension* e = xml_builtin_exts; e->doctype; ++e) {
    if (const XmlXfmr* x = search(e)) return x;
  }
  return nullptr;
}

const XmlXfmr* xml_get_xfmr(const TqxObj* envelope) {
  return xml_lookup_xfmr(Tqx_Get_Enum(envelope, "cmdtype"), Tqx_Get_Char(envelope, "rspfmt"));
}

TqxObj* xml_xd_to_cmd(const XmlExtension* ext, XdNode* root, std::string& errbuf) {
  if (ext == nullptr) {
    errbuf = "no XML extension supplied.";
    return nullptr;
  }
  if (ext->doctype == nullptr) {
    errbuf = "invalid XML extension supplied.";
    return nullptr;
  }
  const char* root_name = root ? root->name() : "";
  if (std::strcmp(ext->doctype, root_name) != 0) {
    errbuf = std::string("doc type (") + ext->doctype + ") and extension (" + root_name +
             ") do not match.";
    return nullptr;
  }
  TqxPtr req(Tqx_Build_Obj(ext->reqtype ? ext->reqtype : ""));
  if (!req) {
    errbuf = std::string("couldn't create ") + (ext->reqtype ? ext->reqtype : "") + " object";
    return nullptr;
  }
  TqxPtr env(Tqx_Build_Obj("obj-cmdrsp"));
  if (!env) {
    errbuf = "couldn't create command object";
    return nullptr;
  }
  // Taken before req is moved into the envelope, so the elements can still be applied to the
  // request object.
  TqxObj* inner = req.get();
  Tqx_Set_Enum(env.get(), "cmdtype", ext->cmdtype);
  Tqx_Set_Bool(env.get(), "iscmd", 1);
  Tqx_Set_Bool(env.get(), "respond", 1);
  Tqx_Set_Char(env.get(), "rspfmt", "xml");
  if (Tqx_Set_Obj(env.get(), "objptr", std::move(req)) != 0) {
    errbuf = "couldn't create command object";
    return nullptr;
  }
  if (xml_apply_elements(root, env.get(), inner, ext, errbuf) != 0) return nullptr;
  return env.release();
}

void xml_xf_phone_to_str(std::string& buf, const char* country, const char* area,
                         const char* number, const char* extension) {
  buf.clear();
  // Parts join with "-", and an extension follows after a space and an "x"; e.g. "1", "555",
  // "1234", "99" give "1-555-1234 x99", and unset parts are skipped along with their separator.
  for (const char* part : {country, area, number}) {
    if (!part_set(part)) continue;
    if (!buf.empty()) buf += '-';
    buf += part;
  }
  if (part_set(extension)) {
    if (!buf.empty()) buf += ' ';
    buf += 'x';
    buf += extension;
  }
}

void xml_ex_phone_to_str(std::string& buf, const char* country, const char* area,
                         const char* number, const char* extension) {
  xml_xf_phone_to_str(buf, country, area, number, extension);
}

int xml_xf_phone_mapper(XdNode* node) {
  // A node that already has a value is left unchanged; otherwise its value is built from its child
  // elements.
  if (node == nullptr || node->value_size() > 0) return 0;
  std::string text;
  xml_xf_phone_to_str(text, child_text(node, "country-code"), child_text(node, "area-code"),
                      child_text(node, "local-number"), child_text(node, "extension"));
  // set_value returns -1 and changes nothing when the result reaches 256 characters.
  return node->set_value(text);
}

int xml_xf_account_mapper(XdNode* node, TqxObj*, std::string& errbuf) {
  if (node == nullptr) return 0;
  // The id child's text becomes the node's value; a missing id leaves the value as it was.
  if (const char* id = child_text(node, "id")) {
    if (node->set_value(id) != 0) {
      errbuf = "account id too long";
      return -1;
    }
  }
  node->set_name("clientid");
  const XdNode* pw = xd_find_next(node->child, "passwd");
  // Without a passwd child or a parent to take the new entry, nothing more is done.
  if (pw == nullptr || node->parent == nullptr) return 0;
  std::string text = pw->value();
  const char* enc = xd_get_attr(pw, "encrypted", "no");
  // The password is hashed unless it is marked encrypted="yes" (case ignored), is empty, or is the
  // single character "$".
  if (strcasecmp(enc, "yes") != 0 && !text.empty() && text != "$") {
    std::optional<std::string> hashed = Kut_crypt(text, kAccountSalt, errbuf);
    if (!hashed) return -1;
    text = *hashed;
  }
  // An empty password needs xd_new_node, because xd_new_item refuses an empty value; a text of 256
  // characters or more makes creation fail.
  XdNode* item = text.empty() ? xd_new_node(XD_ITEM, "passwd", "") : xd_new_item("passwd", text);
  if (item == nullptr) {
    errbuf = "cannot create passwd entry";
    return -1;
  }
  // The new passwd item becomes the last child of the account's parent; the original passwd child
  // stays where it was.
  xd_add_item(node->parent, item);
  return 0;
}
