// The field descriptions of the server's tables, row by row.

#include "sim/dbs_tables.h"

#include "util/kut_string.h"

namespace {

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

constexpr SimDbField kUserFields[] = {
    {"clientid", "cid", "user id"},
    {"username", "usr", "user name"},
    {"passwd", "pwd", "password"},
    {"didext", "did", "DID extension"},
    {"usertype", "utp", "user type"},
    {"usrmode", "umd", "user mode"},
    {"language", "lng", "language"},
    {"locale", "loc", "locale"},
    {"timezone", "tmz", "time zone"},
    {"datefmt", "dfm", "date format"},
    {"timefmt", "tfm", "time format"},
    {"email", "eml", "e-mail address"},
    {"frname", "frn", "sender name"},
    {"frcomp", "frc", "sender company"},
    {"frfnum", "ffn", "sender fax number"},
    {"frvnum", "fvn", "sender voice number"},
    {"addr1", "ad1", "address line 1"},
    {"addr2", "ad2", "address line 2"},
    {"addr3", "ad3", "address line 3"},
    {"country", "cty", "country"},
    {"coverpage", "cvr", "cover page"},
    {"usecvr", "ucv", "use cover page"},
    {"priority", "pri", "priority"},
    {"maxpri", "mpr", "maximum priority"},
    {"queue", "que", "destination"},
    {"retry", "rty", "retry strategy"},
    {"notify", "nty", "notification"},
    {"mailaddr", "mad", "notification address"},
    {"tsi", "tsi", "TSI"},
    {"costcode", "cst", "cost code"},
    {"archive", "arc", "archive sent faxes"},
    {"lcr", "lcr", "least cost routing"},
    {"rnp", "rnp", "receive notify procedure"},
    {"parentid", "par", "profile"},
    {"inherit", "inh", "inheritance"},
    {"inhflds", "ifd", "inherited fields"},
    {"usrflds", "ufd", "user-editable fields"},
    {"authmask", "amk", "authorisation mask"},
    {"lastlgn", "lln", "last login"},
};

constexpr SimDbTable kTables[] = {
    {"dstat", "obj-dstat", kDstatFields},
    {"user", "obj-user", kUserFields},
};

}  // namespace

const SimDbTable* sim_find_db_table(std::string_view name) {
  for (const SimDbTable& t : kTables) {
    if (Kut_strccmp(t.name, name) == 0) return &t;
  }
  return nullptr;
}
