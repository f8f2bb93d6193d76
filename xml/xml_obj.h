// The XML form of Tqx objects.
//
// An object is an element named by its type, holding one element per field
// that has a value, in field table order; nested objects and lists are held
// in elements named by their field. The mapping is driven by the field
// tables alone. A document of a registered foreign shape (an extension,
// xml_ext.h) is turned into a request envelope instead.
#pragma once

#include <string>

#include "object/tqx.h"
#include "xml/xd.h"

struct XmlExtension;

// A new group (the object's element) with its subtree, or null with a
// message. The caller owns the tree.
XdNode* xml_obj_to_xd(const TqxObj* obj, std::string& errbuf);

// A new object built from a group node, or null with a message (errbuf is
// emptied first). Consumes the data blocks of the node's items. The caller
// owns the object.
TqxObj* xml_xd_to_obj(XdNode* node, std::string& errbuf);

// The flat form used by the display engine's XML output: one item per entry
// of `fields` (a list of obj-dbfld), named by its tgname or by the tag map
// (a list of obj-localtag) when it renames it. errbuf may be null.
XdNode* xml_obj_to_flds(const TqxObj* obj, const TqxObj* fields, const TqxObj* tagmap,
                        std::string* errbuf);

// Applies the child elements of node to obj, field by field, running the
// element mappers of ext (may be null). For an envelope built by an
// extension, inner is the object in its objptr, whose fields are reached too.
// 0, or -1 with a message.
int xml_apply_elements(XdNode* node, TqxObj* obj, TqxObj* inner, const XmlExtension* ext,
                       std::string& errbuf);
