// The built-in extensions: foreign document types accepted as requests, their
// element mappers and their response writers.

#include <string>

#include "xml/xml_ext.h"

namespace {

// Response writers. Each states the result and, on failure, the message.

int rsp_xml(const XmlExtension& ext, const TqxObj* rsp, const XmlWriteFn& write, std::string& err) {
  // Builds a flat document named by the extension's response element, with a result item and an
  // errmsg item only when the response carries a message, then writes it with xml_put; the XdPtr
  // frees the tree whatever xml_put returns.
  XdPtr doc(xd_new_grp(ext.rsptype));
  char buf[TQX_BUFSZ];
  xd_add_item(doc.get(), xd_new_item("result", Tqx_Word_To_Buf(Tqx_Get_Word(rsp, "result"), buf)));
  if (const char* msg = Tqx_Get_Char(rsp, "errmsg")) xd_add_item(doc.get(), xd_new_item("errmsg", msg));
  return xml_put(write, doc.get(), false, err);
}

// One "name: value" line per field; a result of 3 with no message gives just "result: 3\n".
int rsp_text(const XmlExtension&, const TqxObj* rsp, const XmlWriteFn& write, std::string& err) {
  std::string out = "result: " + std::to_string(Tqx_Get_Word(rsp, "result")) + "\n";
  if (const char* msg = Tqx_Get_Char(rsp, "errmsg")) out += std::string("errmsg: ") + msg + "\n";
  return write(out, err);
}

int rsp_html(const XmlExtension& ext, const TqxObj* rsp, const XmlWriteFn& write, std::string& err) {
  std::string out = "<html><body><h1>" + std::string(ext.rsptype) + "</h1><p>result " +
                    std::to_string(Tqx_Get_Word(rsp, "result")) + "</p>";
  // The message goes inside markup, so it passes through xml_escape; the heading uses rsptype as
  // it stands.
  if (const char* msg = Tqx_Get_Char(rsp, "errmsg")) {
    out += "<p>";
    xml_escape(out, msg);
    out += "</p>";
  }
  out += "</body></html>\n";
  return write(out, err);
}

// Fits the phone mapper, which needs only the node, to the XmlMapFn shape; the object and error
// buffer are not used, so the phone mapper's result is the only failure this row can give.
int map_phone(XdNode* node, TqxObj*, std::string&) { return xml_xf_phone_mapper(node); }

// Every built-in extension shares these rows; a requested format is matched against them up to the
// null row.
constexpr XmlXfmr kFormats[] = {
    {"xml", rsp_xml},
    {"text", rsp_text},
    {"html", rsp_html},
    {nullptr, nullptr},
};

// Elements without a function need no translation on this side.
constexpr XmlMapping kCancelMaps[] = {
    {"account", xml_xf_account_mapper},
    {"service-reference", nullptr},
    {nullptr, nullptr},
};

constexpr XmlMapping kResourceMaps[] = {
    {"account", xml_xf_account_mapper},
    {"resource-type", nullptr},
    {nullptr, nullptr},
};

// The status document's own root name appears as a row because convert looks up a mapping for the
// root element as well as for its children.
constexpr XmlMapping kStatusMaps[] = {
    {"fax-status", nullptr},
    {"account", xml_xf_account_mapper},
    {"service-reference", nullptr},
    {"application-reference", nullptr},
    {nullptr, nullptr},
};

// Rows with a null function are still found by name, but xml_map_element returns 0 for them; the
// four phone-like elements share one mapper.
constexpr XmlMapping kSubmitMaps[] = {
    {"fax-submit", nullptr},
    {"account", xml_xf_account_mapper},
    {"email-notification", nullptr},
    {"fax-number", map_phone},
    {"canonical-fax", map_phone},
    {"voice-number", map_phone},
    {"canonical-voice", map_phone},
    {"content", nullptr},
    {"memo", nullptr},
    {nullptr, nullptr},
};

}  // namespace

//  document type   response element         request       command type        formats   mappers
const XmlExtension xml_builtin_exts[] = {
    {"fax-cancel",   "fax-cancel-response",   "obj-reqid",   1550 /* cmd-cancel */,   kFormats, kCancelMaps},
    {"fax-resource", "fax-resource-response", "obj-reqlst",  1580 /* cmd-reslist */,  kFormats, kResourceMaps},
    {"fax-status",   "fax-status-response",   "obj-reqstat", 1577 /* cmd-statlst */,  kFormats, kStatusMaps},
    {"fax-status",   "fax-status-response",   "obj-reqstat", 1578 /* cmd-statlsts */, kFormats, kStatusMaps},
    {"fax-submit",   "fax-submit-response",   "obj-env",     1549 /* cmd-sendfax */,  kFormats, kSubmitMaps},
    {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};
