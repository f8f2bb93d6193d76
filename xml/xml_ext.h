// Extensions: documents of foreign shapes ("fax-submit" ...) that are turned
// into a request envelope, with the element mappers that translate elements
// whose shape differs from a field and the transformers that write the
// response in a requested format.
#pragma once

#include <cstdint>
#include <string>

#include "object/tqx.h"
#include "xml/xd.h"
#include "xml/xml_write.h"

struct XmlExtension;

// Translates one element before it is applied to obj. 0, or non-zero with a
// message in errbuf, which fails the conversion.
using XmlMapFn = int (*)(XdNode* node, TqxObj* obj, std::string& errbuf);
// Writes a response envelope in one format. 0 or a failure.
using XmlXfmrFn = int (*)(const XmlExtension& ext, const TqxObj* rsp, const XmlWriteFn& write,
                          std::string& errbuf);

struct XmlMapping {
  const char* name;  // element name; null ends a table
  XmlMapFn fn;       // null: nothing to translate
};

struct XmlXfmr {
  const char* format;  // null ends a table
  XmlXfmrFn fn;
};

struct XmlExtension {
  const char* doctype;   // root element name of the foreign document
  const char* rsptype;   // element name of its response
  const char* reqtype;   // object type built as the request
  int32_t cmdtype;       // command code of the global enumeration table
  const XmlXfmr* xfmrs;
  const XmlMapping* mappings;
};

// The built-in extensions, ended by a record whose doctype is null.
extern const XmlExtension xml_builtin_exts[];

// Adds ext (not copied) to the run-time list. 0, or -1 when ext or its
// doctype is missing, the run-time list already has that doctype, or memory
// is short.
int xml_add_extension(const XmlExtension* ext);
// Removes the run-time extension of ext's doctype. 0, or -1 when none.
int xml_remove_extension(const XmlExtension* ext);

// The extension of a document type: run-time list first, then built-ins;
// exact names; null if none.
const XmlExtension* xml_lookup_extension(const char* doctype);
// The extension of the document node belongs to (by its topmost ancestor).
const XmlExtension* xml_get_extension(const XdNode* node);
// The mapping row of the node's document's extension for the node's name.
const XmlMapping* xml_get_mapping(const XdNode* node);
// 0 without a row or function, else the mapper's result.
int xml_map_element(const XmlMapping* row, XdNode* node, TqxObj* obj, std::string& errbuf);

// The transformer of a format from the first extension of that command type
// that has one; null otherwise. xml_get_xfmr takes both from an envelope's
// cmdtype and rspfmt.
const XmlXfmr* xml_lookup_xfmr(int32_t cmdtype, const char* format);
const XmlXfmr* xml_get_xfmr(const TqxObj* envelope);

// A new request envelope (obj-cmdrsp) for a foreign document: holds a new
// object of ext's request type, filled from the root's children. Null with a
// message on failure.
TqxObj* xml_xd_to_cmd(const XmlExtension* ext, XdNode* root, std::string& errbuf);

// Telephone number text: country, area and local number joined with "-",
// leaving out parts that are null, empty or "!", then " x" and the extension
// when there is one ("x" alone when nothing precedes it).
void xml_xf_phone_to_str(std::string& buf, const char* country, const char* area,
                         const char* number, const char* extension);
void xml_ex_phone_to_str(std::string& buf, const char* country, const char* area,
                         const char* number, const char* extension);
// Element mappers of the built-in extensions. The phone mapper gives an
// element without text of its own the number joined from its children
// "country-code", "area-code", "local-number" and "extension"; the account
// mapper turns <account><id>..</id><passwd>..</passwd></account> into the
// envelope's clientid and passwd.
int xml_xf_phone_mapper(XdNode* node);
int xml_xf_account_mapper(XdNode* node, TqxObj* obj, std::string& errbuf);
