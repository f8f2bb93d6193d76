// The field descriptions of the server's tables, row by row.

#include "sim/dbs_tables.h"

#include "util/kut_string.h"

namespace {

// Each row names an object field, the short tag users type for it, and its description. Rows are
// returned in this order by sim_db_fields, and these rows describe the fields of obj-dstat
// records.
constexpr SimDbField kDstatFields[] = {
    {"destname", "dst", "destination name"},
    {"destdesc", "dsc", "description"},
    {"fim", "fim", "FIM type"},
    {"enabled", "ena", "enabled"},
    {"sending", "snd", "sending"},
    {"recving", "rcv", "receiving"},
    {"device", "dev", "line device"},
    {"accepting", "acc", "accepting"},
    {"dfltdest", "dfl", "default destination"},
    {"tmpdwn", "dwn", "temporarily down"},
    {"devmode", "mod", "device mode"},
    {"destmast", "mst", "master destination"},
    {"fax", "fax", "modem phone number"},
    {"fimflags", "ffl", "FIM flags"},
    {"speed", "spd", "maximum speed"},
    {"spkr", "spk", "speaker mode"},
    {"flow", "flo", "flow control"},
    {"timeout", "tmo", "hold time-out"},
    {"esince", "esn", "enable status since"},
    {"ssince", "ssn", "send status since"},
    {"rsince", "rsn", "receive status since"},
    {"ereason", "ers", "reason for disabling"},
    {"sreason", "srs", "reason for not sending"},
    {"rreason", "rrs", "reason for not receiving"},
    {"inbox", "inb", "inbox"},
    {"rnp", "rnp", "receive notify procedure"},
    {"script", "scr", "script"},
    {"devstate", "sta", "device state"},
    {"devstatus", "stn", "device status code"},
};

// The user table: the uncontrolled fields first, then those under inherit and
// edit control, in the order of the field control table.
constexpr SimDbField kUserFields[] = {
    {"clientid", "cli", "user id"},
    {"passwd", "pwd", "password"},
    {"username", "usr", "user name"},
    {"usertype", "utp", "user type"},
    {"usrmode", "umd", "user mode"},
    {"didext", "did", "DID extension"},
    {"makeprof", "mkp", "make profile"},
    {"isprofile", "isp", "is a profile"},
    {"inherit", "inh", "inherit mode"},
    {"parentid", "pid", "parent profile"},
    {"language", "lng", "language"},
    {"locale", "lcl", "locale"},
    {"timezone", "tmz", "time zone"},
    {"datefmt", "dtf", "date format"},
    {"timefmt", "tmf", "time format"},
    {"oslogin", "osl", "operating system login"},
    {"calcdid", "cdd", "calculate DID"},
    {"didlen", "ddl", "DID length"},
    {"usredit", "ued", "user may edit"},
    {"inhflds", "ifd", "inherited fields"},
    {"usrflds", "ufd", "user-editable fields"},
    {"coverpage", "cvr", "cover page"},
    {"usecvr", "ucv", "use cover page"},
    {"frname", "fnm", "sender name"},
    {"frcomp", "fco", "sender company"},
    {"frfnum", "ffn", "sender fax number"},
    {"frvnum", "fvn", "sender voice number"},
    {"addr1", "fa1", "address line 1"},
    {"addr2", "fa2", "address line 2"},
    {"addr3", "fa3", "address line 3"},
    {"country", "fcn", "country"},
    {"email", "fem", "e-mail address"},
    {"orui", "oui", "ORUI"},
    {"usrtag1", "tg1", "user tag 1"},
    {"usrtag2", "tg2", "user tag 2"},
    {"usrtag3", "tg3", "user tag 3"},
    {"usrtag4", "tg4", "user tag 4"},
    {"maxpri", "mxp", "maximum priority"},
    {"priority", "pri", "priority"},
    {"notify", "not", "notification"},
    {"mailaddr", "mad", "notification address"},
    {"retry", "ret", "retry strategy"},
    {"queue", "que", "destination"},
    {"sendres", "res", "send resolution"},
    {"defpgl", "pgl", "default page length"},
    {"deflnd", "lnd", "landscape"},
    {"tsi", "tsi", "TSI"},
    {"tti", "tti", "TTI"},
    {"costcode", "cst", "cost code"},
    {"lnp", "lnp", "LNP"},
    {"tnp", "tnp", "TNP"},
    {"gnp", "gnp", "GNP"},
    {"areacode", "aco", "area code"},
    {"prefix", "pre", "dial prefix"},
    {"suffix", "suf", "dial suffix"},
    {"pagehdr", "pgh", "page header"},
    {"usepgh", "upg", "use page header"},
    {"lcr", "lcr", "least cost routing"},
    {"archive", "arc", "archive"},
    {"acb", "acb", "ACB"},
    {"alb", "alb", "ALB"},
    {"tmplate", "tpl", "template"},
    {"skeleton", "skl", "skeleton"},
    {"sndfax", "sfx", "send fax copy"},
    {"sndfaxema", "sfe", "send fax copy e-mail"},
    {"sndfmt", "sfm", "send fax format"},
    {"sndprtnty", "spn", "print send notification"},
    {"sndprtfax", "spf", "print sent fax"},
    {"sprtstr", "pst", "send printer"},
    {"sndarch", "sar", "archive sent faxes"},
    {"sndntytpok", "sto", "send notify template ok"},
    {"sndntytpng", "stn", "send notify template failed"},
    {"sndntytpgp", "stg", "send notify template group"},
    {"sndsubtp", "ssp", "send subject template"},
    {"rcvnty", "vnt", "receive notification"},
    {"rcvntyema", "vne", "receive notification e-mail"},
    {"rcvfax", "tqx", "receive fax copy"},
    {"rcvfaxema", "vfe", "receive fax copy e-mail"},
    {"rcvfmt", "vfm", "receive fax format"},
    {"rcvprt", "vpr", "print received faxes"},
    {"rprtstr", "pvt", "receive printer"},
    {"rcvarch", "var", "archive received faxes"},
    {"rcvntytp", "vtp", "receive notify template"},
    {"rcvsubtp", "vsp", "receive subject template"},
    {"rnp", "rnp", "receive notify procedure"},
    {"rtenty", "rnt", "route notification"},
    {"rtentyema", "rne", "route notification e-mail"},
    {"rtefax", "aem", "route fax copy"},
    {"rtefaxema", "rfe", "route fax copy e-mail"},
    {"rtefmt", "rfm", "route fax format"},
    {"rteprt", "apr", "print routed faxes"},
    {"prtstr", "prt", "route printer"},
    {"autodel", "adl", "delete after routing"},
    {"rtentytp", "rtp", "route notify template"},
    {"rtesubtp", "rsp", "route subject template"},
    {"clronsend", "cos", "clear on send"},
    {"dispstat", "dsp", "display status"},
    {"webinstall", "wbi", "web install"},
    {"authmask", "amk", "authorisation mask"},
    {"parentdirs", "prd", "parent directories"},
    {"lastlgn", "lln", "last login"},
};

// The inbound log: received faxes.
constexpr SimDbField kIlogFields[] = {
    {"seqno", "seq", "sequence number"},
    {"stime", "sti", "start time"},
    {"etime", "eti", "end time"},
    {"numpgs", "npg", "number of pages"},
    {"tsi", "tsi", "remote TSI"},
    {"res", "res", "resolution"},
    {"didext", "did", "DID extension"},
    {"clientid", "cli", "user id"},
    {"filename", "fil", "file name"},
    {"queue", "que", "received on"},
    {"elapsed", "ela", "elapsed seconds"},
    {"callerid", "cid", "caller id"},
    {"costcode", "cst", "cost code"},
    {"comment", "cmt", "comment"},
    {"pgl", "pgl", "page length"},
    {"rcvtime", "rtm", "time received"},
    {"rtefrom", "rtf", "routed from"},
    {"rteby", "rtb", "routed by"},
    {"filesize", "fsz", "file size"},
    {"deleted", "del", "deleted"},
    {"deleter", "dlr", "deleted by"},
    {"deltime", "dlt", "time deleted"},
};

// The outbound log: fax requests, groups and group members.
constexpr SimDbField kOlogFields[] = {
    {"seqno", "seq", "request id"},
    {"reqtype", "typ", "request type"},
    {"gseqno", "gse", "group request id"},
    {"memno", "mem", "member number"},
    {"clientid", "cli", "user id"},
    {"submittime", "sbt", "time submitted"},
    {"sendtime", "snd", "time to send"},
    {"stime", "sti", "start time"},
    {"etime", "eti", "end time"},
    {"stattime", "stt", "status time"},
    {"numpgs", "npg", "number of pages"},
    {"naks", "nak", "pages not acknowledged"},
    {"numatts", "nat", "number of attempts"},
    {"attempt", "att", "current attempt"},
    {"aresstr", "ars", "attempt result"},
    {"rresstr", "rrs", "request result"},
    {"aresult", "are", "attempt result code"},
    {"rresult", "rre", "request result code"},
    {"done", "don", "done"},
    {"active", "act", "action"},
    {"report", "rep", "reported"},
    {"nummems", "nmm", "members"},
    {"numqueued", "nmq", "members queued"},
    {"numsent", "nms", "members sent"},
    {"numfailed", "nmf", "members failed"},
    {"toname", "tnm", "recipient name"},
    {"tocomp", "tco", "recipient company"},
    {"tofnum", "tfn", "fax number"},
    {"tovnum", "tvn", "voice number"},
    {"frname", "fnm", "sender name"},
    {"subject", "sub", "subject"},
    {"queue", "que", "destination"},
    {"asgque", "aqu", "assigned destination"},
    {"priority", "pri", "priority"},
    {"prilevel", "plv", "priority level"},
    {"appref", "apr", "application reference"},
    {"dialed", "dia", "number dialled"},
    {"csi", "csi", "remote CSI"},
    {"expmins", "exp", "minutes to expiry"},
    {"elapsed", "ela", "elapsed seconds"},
    {"costcode", "cst", "cost code"},
    {"errmsg", "err", "error message"},
};

// Maps each table name a client may ask for to the object type of its records and to its field
// rows. Types and lengths are not kept here; sim_db_fields reads them from a sample object of that
// type.
constexpr SimDbTable kTables[] = {
    {"dstat", "obj-dstat", kDstatFields},
    {"user", "obj-user", kUserFields},
    {"ilog", "obj-faxinfo", kIlogFields},
    {"olog", "obj-faxreq", kOlogFields},
};

}  // namespace

// A linear search over the four tables, returning a pointer into the static array; the pointer
// stays valid for the life of the program.
const SimDbTable* sim_find_db_table(std::string_view name) {
  for (const SimDbTable& t : kTables) {
    // A result of 0 means equal ignoring case, so "USER" and "user" both find the user table.
    if (Kut_strccmp(t.name, name) == 0) return &t;
  }
  // Null tells the caller that no table has this name.
  return nullptr;
}

TqxPtr sim_db_fields(const SimDbTable& table) {
  // The sample is only consulted for each field's type and length; none of its values go into the
  // result.
  TqxPtr sample(Tqx_Build_Obj(table.objtype));
  // Appending through the tail keeps the nodes in row order, so the bag lists fields in table
  // order.
  TqxBagTail bag;
  for (const SimDbField& f : table.fields) {
    // One obj-dbfld per row, carrying the three strings of the row plus the type and length found
    // below.
    TqxObj* fld = Tqx_Build_Obj("obj-dbfld");
    Tqx_Set_Char(fld, "tgfield", f.field);
    Tqx_Set_Char(fld, "tgname", f.tag);
    Tqx_Set_Char(fld, "tgdesc", f.desc);
    // Type and length are looked up on the sample by field name, so they follow the object type's
    // own field table.
    Tqx_Set_Enum(fld, "tgtype", Tqx_Field_Type(sample.get(), f.field));
    Tqx_Set_Word(fld, "tglen", Tqx_Field_Length(sample.get(), f.field));
    bag.append(Tqx_Bnew(fld));
  }
  // The whole bag is handed to the caller as one list.
  return TqxPtr(bag.take());
}
