// Object types of fax submission, cover pages, imaging and call records
// that the administration commands do not exchange.
//
// Each type is a table of rows in wire order; qx_layout() places the fields.

#include "object/catalogue.h"
#include "object/catalogue_rows.h"

// obj-bitmap: a monochrome bitmap image.
constexpr QxRow kBitmapRows[] = {
    {"width", TYP_WORD},
    {"height", TYP_WORD},
    {"xspan", TYP_WORD},
    {"xres", TYP_WORD},
    {"yres", TYP_WORD},
    {"invert", TYP_BOOL},
    {"bmsize", TYP_LONG},
    {"bmdata", TYP_DDAT},
};
// qx_layout is constexpr, so the eight bitmap rows are placed at compile time in the order listed,
// and moving a row moves its field on the wire. bmdata is the only TYP_DDAT row among the types
// here.
constexpr auto kBitmapLayout = qx_layout(kBitmapRows);
// The definition keeps a pointer into kBitmapLayout.fields. Both objects are constexpr at
// namespace scope, so that pointer stays valid for the whole run. Both nullptr slots are left
// empty, as in every type of this file.
constexpr QxTypeDef qx_objdef_bitmap{
    "obj-bitmap", nullptr, kBitmapLayout.size, nullptr, kBitmapLayout.fields.data()};

// obj-connect: the state of one connection to a fax device.
constexpr QxRow kConnectRows[] = {
    {"destname", TYP_STR, 32},
    {"device", TYP_STR, 256},
    {"fim", TYP_STR, 32},
    {"filetype", TYP_STR, 32},
    {"devmode", TYP_ENUM},
    {"devstate", TYP_STR, 64},
    {"devstatus", TYP_WORD},
    {"connstate", TYP_WORD},
    {"direction", TYP_WORD},
    {"seqno", TYP_LONG},
    {"gseqno", TYP_LONG},
    {"memno", TYP_WORD},
    {"attempt", TYP_WORD},
    {"clientid", TYP_STR, 32},
    {"queue", TYP_STR, 32},
    {"priority", TYP_STR, 32},
    {"reqtype", TYP_ENUM},
    {"stattime", TYP_TIME},
    {"stime", TYP_TIME},
    {"etime", TYP_TIME},
    {"elapsed", TYP_WORD},
    {"tofnum", TYP_STR, 256},
    {"dialed", TYP_STR, 256},
    {"prefix", TYP_STR, 24},
    {"suffix", TYP_STR, 24},
    {"areacode", TYP_STR, 8},
    {"tsi", TYP_STR, 24},
    {"csi", TYP_STR, 24},
    {"tti", TYP_STR, 24},
    {"callerid", TYP_STR, 32},
    {"didext", TYP_STR, 32},
    {"pagehdr", TYP_STR, 256},
    {"speed", TYP_WORD},
    {"baud", TYP_WORD},
    {"flow", TYP_WORD},
    {"spkr", TYP_WORD},
    {"timeout", TYP_WORD},
    {"res", TYP_STR, 32},
    {"pgl", TYP_STR, 32},
    {"ecm", TYP_BOOL},
    {"compress", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"npages", TYP_WORD},
    {"curpg", TYP_WORD},
    {"npgatt", TYP_WORD},
    {"naks", TYP_WORD},
    {"retrains", TYP_WORD},
    {"bytesent", TYP_LONG},
    {"byterecv", TYP_LONG},
    {"aresult", TYP_WORD},
    {"rresult", TYP_WORD},
    {"aresstr", TYP_STR, 8},
    {"rresstr", TYP_STR, 8},
    {"errmsg", TYP_STR, 256},
    {"ejid", TYP_STR, 64},
    {"faxpath", TYP_PATH, 256},
    {"cvrpath", TYP_PATH, 256},
    {"rcvpath", TYP_PATH, 256},
    {"script", TYP_STR, 128},
    {"fimflags", TYP_WORD},
    {"prodcode", TYP_WORD},
    {"sending", TYP_BOOL},
    {"recving", TYP_BOOL},
    {"polling", TYP_BOOL},
    {"done", TYP_BOOL},
    {"ltags", TYP_LIST, 0, "obj-localtag"},
    {"ofiles", TYP_LIST, 0, "obj-fileno"},
};
// obj-connect has sixty-seven rows. Its two list rows, ltags and ofiles, name their element types
// by string, obj-localtag and obj-fileno. Like every list and object row here, they leave the
// length slot at 0, while string and path rows give one.
constexpr auto kConnectLayout = qx_layout(kConnectRows);
// The size passed here is whatever qx_layout computed over all sixty-seven rows, so adding,
// removing or resizing any row changes it.
constexpr QxTypeDef qx_objdef_connect{
    "obj-connect", nullptr, kConnectLayout.size, nullptr, kConnectLayout.fields.data()};

// obj-cvrinfo: the description of a cover page form.
constexpr QxRow kCvrinfoRows[] = {
    {"coverpage", TYP_STR, 32},
    {"coverfile", TYP_PATH, 256},
    {"cvrdesc", TYP_STR, 64},
    {"filetype", TYP_STR, 32},
    {"pgwidth", TYP_WORD},
    {"pgheight", TYP_WORD},
    {"xres", TYP_WORD},
    {"yres", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"numtags", TYP_WORD},
    {"landscape", TYP_BOOL},
    {"cvrdflt", TYP_BOOL},
    {"tags", TYP_LIST, 0, "obj-cvrtag"},
    {"thumbnail", TYP_OBJ, 0, "obj-thumb"},
};
// The tags row names obj-cvrtag, the same string the definition below passes as its type name.
// thumbnail is a single TYP_OBJ row rather than a list, so it holds one obj-thumb.
constexpr auto kCvrinfoLayout = qx_layout(kCvrinfoRows);
constexpr QxTypeDef qx_objdef_cvrinfo{
    "obj-cvrinfo", nullptr, kCvrinfoLayout.size, nullptr, kCvrinfoLayout.fields.data()};

// obj-cvrtag: one tag placed on a cover page form.
constexpr QxRow kCvrtagRows[] = {
    {"tagname", TYP_STR, 32},
    {"tagtext", TYP_STR, 256},
    {"tagtype", TYP_ENUM},
    {"xpos", TYP_WORD},
    {"ypos", TYP_WORD},
    {"width", TYP_WORD},
    {"height", TYP_WORD},
    {"pageno", TYP_WORD},
    {"fontname", TYP_STR, 64},
    {"fontsize", TYP_WORD},
    {"bold", TYP_BOOL},
    {"italic", TYP_BOOL},
    {"underline", TYP_BOOL},
    {"justify", TYP_WORD},
    {"maxlines", TYP_WORD},
    {"rect", TYP_OBJ, 0, "obj-rect"},
};
// A tag's place is carried twice: once in the loose pageno, xpos, ypos, width and height rows, and
// once in the rect row. That rect row is an obj-rect, whose own table has those five names plus
// units and rotate.
constexpr auto kCvrtagLayout = qx_layout(kCvrtagRows);
constexpr QxTypeDef qx_objdef_cvrtag{
    "obj-cvrtag", nullptr, kCvrtagLayout.size, nullptr, kCvrtagLayout.fields.data()};

// obj-faxhdr: the header of a stored fax file.
constexpr QxRow kFaxhdrRows[] = {
    {"filetype", TYP_STR, 32},
    {"version", TYP_WORD},
    {"seqno", TYP_LONG},
    {"gseqno", TYP_LONG},
    {"clientid", TYP_STR, 32},
    {"tsi", TYP_STR, 24},
    {"csi", TYP_STR, 24},
    {"callerid", TYP_STR, 32},
    {"didext", TYP_STR, 32},
    {"stime", TYP_TIME},
    {"etime", TYP_TIME},
    {"elapsed", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"res", TYP_STR, 32},
    {"pgl", TYP_STR, 32},
    {"pnl", TYP_WORD},
    {"xres", TYP_WORD},
    {"yres", TYP_WORD},
    {"width", TYP_WORD},
    {"height", TYP_WORD},
    {"encoding", TYP_WORD},
    {"fillorder", TYP_WORD},
    {"compress", TYP_WORD},
    {"ecm", TYP_BOOL},
    {"speed", TYP_WORD},
    {"device", TYP_STR, 256},
    {"destname", TYP_STR, 32},
    {"queue", TYP_STR, 32},
    {"rcvtime", TYP_TIME},
    {"rstatus", TYP_WORD},
    {"fsource", TYP_ENUM},
    {"fstatus", TYP_ENUM},
    {"filesize", TYP_LONG},
    {"comment", TYP_STR, 256},
};
// tsi and csi are 24 long and res and pgl 32 long here, the same as the rows of those names in
// obj-connect. Changing one table's length leaves the other unchanged.
constexpr auto kFaxhdrLayout = qx_layout(kFaxhdrRows);
constexpr QxTypeDef qx_objdef_faxhdr{
    "obj-faxhdr", nullptr, kFaxhdrLayout.size, nullptr, kFaxhdrLayout.fields.data()};

// obj-fifo: a message of the server's request pipe.
constexpr QxRow kFifoRows[] = {
    {"msgtype", TYP_ENUM},
    {"seqno", TYP_LONG},
    {"gseqno", TYP_LONG},
    {"memno", TYP_WORD},
    {"clientid", TYP_STR, 32},
    {"msgtime", TYP_TIME},
    {"msgdata", TYP_STR, 256},
};
// The message is tagged by seqno, gseqno and memno, with the same types as in obj-connect.
// msgdata, a 256-long string, is its only free-form payload.
constexpr auto kFifoLayout = qx_layout(kFifoRows);
constexpr QxTypeDef qx_objdef_fifo{
    "obj-fifo", nullptr, kFifoLayout.size, nullptr, kFifoLayout.fields.data()};

// obj-mspec: the mail settings of a notification.
constexpr QxRow kMspecRows[] = {
    {"mailaddr", TYP_STR, 256},
    {"mailfrom", TYP_STR, 256},
    {"mailcc", TYP_STR, 256},
    {"subject", TYP_STR, 256},
    {"mailfmt", TYP_ENUM},
    {"tmplate", TYP_STR, 32},
    {"bodyfile", TYP_PATH, 256},
    {"attach", TYP_BOOL},
    {"attfmt", TYP_ENUM},
    {"mailhost", TYP_STR, 64},
    {"files", TYP_LIST, 0, "obj-file"},
};
// bodyfile is a TYP_PATH, unlike the plain strings around it. The files row names obj-file, the
// same element type that obj-requpl's files row names.
constexpr auto kMspecLayout = qx_layout(kMspecRows);
constexpr QxTypeDef qx_objdef_mspec{
    "obj-mspec", nullptr, kMspecLayout.size, nullptr, kMspecLayout.fields.data()};

// obj-pinfo: the page information of an image file.
constexpr QxRow kPinfoRows[] = {
    {"filename", TYP_STR, 128},
    {"numpgs", TYP_WORD},
};
// With only two rows, obj-pinfo is the smallest table here after the two-row tag and request
// types. filename is 128 long, as in obj-fblk.
constexpr auto kPinfoLayout = qx_layout(kPinfoRows);
constexpr QxTypeDef qx_objdef_pinfo{
    "obj-pinfo", nullptr, kPinfoLayout.size, nullptr, kPinfoLayout.fields.data()};

// obj-pnum: a telephone number split into its parts.
constexpr QxRow kPnumRows[] = {
    {"number", TYP_STR, 256},
    {"cntry", TYP_STR, 8},
    {"area", TYP_STR, 8},
    {"local", TYP_STR, 32},
    {"ext", TYP_STR, 8},
    {"prefix", TYP_STR, 24},
    {"suffix", TYP_STR, 24},
    {"areacode", TYP_STR, 8},
    {"dialed", TYP_STR, 256},
    {"canonical", TYP_STR, 256},
    {"intl", TYP_BOOL},
    {"lcl", TYP_BOOL},
    {"lcllen", TYP_WORD},
    {"acolen", TYP_WORD},
    {"valid", TYP_BOOL},
};
// prefix, suffix, areacode and dialed have the same types and lengths (24, 24, 8 and 256) as the
// rows of those names in obj-connect. number, dialed and canonical are each 256 long.
constexpr auto kPnumLayout = qx_layout(kPnumRows);
constexpr QxTypeDef qx_objdef_pnum{
    "obj-pnum", nullptr, kPnumLayout.size, nullptr, kPnumLayout.fields.data()};

// obj-rect: a rectangle on a page.
constexpr QxRow kRectRows[] = {
    {"pageno", TYP_WORD},
    {"xpos", TYP_WORD},
    {"ypos", TYP_WORD},
    {"width", TYP_WORD},
    {"height", TYP_WORD},
    {"units", TYP_WORD},
    {"rotate", TYP_WORD},
};
// All seven rows are TYP_WORD, so the table has no string, list or object row. obj-cvrtag's rect
// row refers to this type by the name string passed in the definition below.
constexpr auto kRectLayout = qx_layout(kRectRows);
constexpr QxTypeDef qx_objdef_rect{
    "obj-rect", nullptr, kRectLayout.size, nullptr, kRectLayout.fields.data()};

// obj-reqlst: a list of the server's of one kind (listtype, an lst- value),
// as asked for (clientid, resname, detail) and as answered: its entries in
// listptr, of the type the kind holds (the LCR tables hold obj-localtag).
constexpr QxRow kReqlstRows[] = {
    {"clientid", TYP_STR, 32},
    {"listtype", TYP_ENUM},
    {"resname", TYP_STR, 32},
    {"detail", TYP_BOOL},
    {"listptr", TYP_LIST},
};
// listptr is the only list row in this file with no element type string. The table therefore does
// not fix what the list holds; listtype does.
constexpr auto kReqlstLayout = qx_layout(kReqlstRows);
constexpr QxTypeDef qx_objdef_reqlst{
    "obj-reqlst", nullptr, kReqlstLayout.size, nullptr, kReqlstLayout.fields.data()};

// obj-requpd: an update of a fax request.
constexpr QxRow kRequpdRows[] = {
    {"reqidptr", TYP_OBJ, 0, "obj-reqid"},
    {"envptr", TYP_OBJ, 0, "obj-env"},
    {"action", TYP_ENUM},
};
// reqidptr comes first, as in obj-reqimg, obj-reqprt and obj-reqsto. Each of these four types
// therefore starts with an obj-reqid object field.
constexpr auto kRequpdLayout = qx_layout(kRequpdRows);
constexpr QxTypeDef qx_objdef_requpd{
    "obj-requpd", nullptr, kRequpdLayout.size, nullptr, kRequpdLayout.fields.data()};

// obj-requpl: an upload of files to the server.
constexpr QxRow kRequplRows[] = {
    {"clientid", TYP_STR, 32},
    {"sessionid", TYP_LONG},
    {"reference", TYP_WORD},
    {"upldir", TYP_STR, 256},
    {"folder", TYP_STR, 32},
    {"fldrtype", TYP_ENUM},
    {"overwrite", TYP_BOOL},
    {"numfiles", TYP_WORD},
    {"files", TYP_LIST, 0, "obj-file"},
    {"ltags", TYP_LIST, 0, "obj-localtag"},
};
// numfiles is stored as its own TYP_WORD next to the files list. The ltags row names obj-localtag,
// as obj-connect's ltags row does.
constexpr auto kRequplLayout = qx_layout(kRequplRows);
constexpr QxTypeDef qx_objdef_requpl{
    "obj-requpl", nullptr, kRequplLayout.size, nullptr, kRequplLayout.fields.data()};

// obj-taginfo: the name and value of a cover page tag.
constexpr QxRow kTaginfoRows[] = {
    {"tagname", TYP_STR, 32},
    {"tagvalue", TYP_STR, 256},
};
// tagname is 32 long, as in obj-cvrtag. tagvalue is 256 long, the same as obj-cvrtag's tagtext.
constexpr auto kTaginfoLayout = qx_layout(kTaginfoRows);
constexpr QxTypeDef qx_objdef_taginfo{
    "obj-taginfo", nullptr, kTaginfoLayout.size, nullptr, kTaginfoLayout.fields.data()};

// obj-msginfo: a message of a mailbox.
constexpr QxRow kMsginfoRows[] = {
    {"msgid", TYP_LONG},
    {"msgfrom", TYP_STR, 256},
    {"subject", TYP_STR, 256},
    {"msgtime", TYP_TIME},
    {"msgsize", TYP_LONG},
};
// msgid is a TYP_LONG, not a string. msgfrom and subject are 256 long, like mailfrom and subject
// in obj-mspec.
constexpr auto kMsginfoLayout = qx_layout(kMsginfoRows);
constexpr QxTypeDef qx_objdef_msginfo{
    "obj-msginfo", nullptr, kMsginfoLayout.size, nullptr, kMsginfoLayout.fields.data()};

// obj-reqcd: a call detail record request.
constexpr QxRow kReqcdRows[] = {
    {"clientid", TYP_STR, 32},
    {"appref", TYP_STR, 64},
    {"seqno", TYP_LONG},
    {"gseqno", TYP_LONG},
    {"reqtype", TYP_ENUM},
    {"memno", TYP_WORD},
    {"destname", TYP_STR, 32},
    {"queue", TYP_STR, 32},
    {"tofnum", TYP_STR, 256},
    {"callerid", TYP_STR, 32},
    {"didext", TYP_STR, 32},
    {"tsi", TYP_STR, 24},
    {"csi", TYP_STR, 24},
    {"begtime", TYP_TIME},
    {"endtime", TYP_TIME},
    {"stime", TYP_TIME},
    {"etime", TYP_TIME},
    {"elapsed", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"aresult", TYP_WORD},
    {"rcmd", TYP_ENUM},
    {"num", TYP_WORD},
    {"cdrlist", TYP_LIST, 0, "obj-text"},
};
// The request carries two pairs of times: begtime and endtime, and stime and etime. Its result
// rows go in cdrlist, whose element type string is obj-text.
constexpr auto kReqcdLayout = qx_layout(kReqcdRows);
constexpr QxTypeDef qx_objdef_reqcd{
    "obj-reqcd", nullptr, kReqcdLayout.size, nullptr, kReqcdLayout.fields.data()};

// obj-reqimg: a request for the image of a fax.
constexpr QxRow kReqimgRows[] = {
    {"reqidptr", TYP_OBJ, 0, "obj-reqid"},
    {"pgrange", TYP_STR, 256},
};
// pgrange is a 256-long string that follows the obj-reqid object row.
constexpr auto kReqimgLayout = qx_layout(kReqimgRows);
constexpr QxTypeDef qx_objdef_reqimg{
    "obj-reqimg", nullptr, kReqimgLayout.size, nullptr, kReqimgLayout.fields.data()};

// obj-reqprt: a request to print a fax.
constexpr QxRow kReqprtRows[] = {
    {"reqidptr", TYP_OBJ, 0, "obj-reqid"},
    {"printer", TYP_STR, 64},
};
// printer is 64 long. Apart from that the table matches obj-reqimg's shape: an obj-reqid object,
// then one string.
constexpr auto kReqprtLayout = qx_layout(kReqprtRows);
constexpr QxTypeDef qx_objdef_reqprt{
    "obj-reqprt", nullptr, kReqprtLayout.size, nullptr, kReqprtLayout.fields.data()};

// obj-reqsto: a request to store a fax.
constexpr QxRow kReqstoRows[] = {
    {"reqidptr", TYP_OBJ, 0, "obj-reqid"},
    {"fldrname", TYP_STR, 32},
};
// fldrname is 32 long, the same length as the folder row of obj-requpl.
constexpr auto kReqstoLayout = qx_layout(kReqstoRows);
constexpr QxTypeDef qx_objdef_reqsto{
    "obj-reqsto", nullptr, kReqstoLayout.size, nullptr, kReqstoLayout.fields.data()};

// obj-route: a routing rule for received faxes.
constexpr QxRow kRouteRows[] = {
    {"didext", TYP_STR, 32},
    {"callerid", TYP_STR, 32},
    {"destname", TYP_STR, 32},
    {"clientid", TYP_STR, 32},
    {"rteflags", TYP_WORD},
};
// The rule has four 32-long string rows (didext, callerid, destname and clientid), the same length
// as those rows in obj-connect, followed by a single TYP_WORD of flags.
constexpr auto kRouteLayout = qx_layout(kRouteRows);
constexpr QxTypeDef qx_objdef_route{
    "obj-route", nullptr, kRouteLayout.size, nullptr, kRouteLayout.fields.data()};
