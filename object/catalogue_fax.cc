// Object types of fax submission, fax requests and received faxes.
//
// Each type is a table of rows in wire order; qx_layout() places the fields.

#include "object/catalogue.h"
#include "object/catalogue_rows.h"
#include "object/qx_hooks.h"

// obj-archive: the archived folders and files of a user.
constexpr QxRow kArchiveRows[] = {
    {"arfldrs", TYP_LIST, 0, "obj-folder"},
    {"arfiles", TYP_LIST, 0, "obj-file"},
    {"filesrv", TYP_BOOL},
};
// Two lists (folders and files) and one TYP_BOOL row.
constexpr auto kArchiveLayout = qx_layout(kArchiveRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_archive{
    "obj-archive", nullptr, kArchiveLayout.size, nullptr, kArchiveLayout.fields.data()};

// obj-cover: the cover page of a fax.
constexpr QxRow kCoverRows[] = {
    {"coverpage", TYP_STR, 32, nullptr, "cover-name"},
    {"coverfile", TYP_PATH, 256, nullptr, "cover-file"},
    {"frname", TYP_STR, 64, nullptr, "from-name"},
    {"frcomp", TYP_STR, 64, nullptr, "from-company"},
    {"frfnum", TYP_STR, 256, nullptr, "from-fax-num"},
    {"frvnum", TYP_STR, 256, nullptr, "from-voice-num"},
    {"addr1", TYP_STR, 40, nullptr, "from-addr1"},
    {"addr2", TYP_STR, 40, nullptr, "from-addr2"},
    {"addr3", TYP_STR, 40, nullptr, "from-addr3"},
    {"country", TYP_STR, 24, nullptr, "from-country"},
    {"email", TYP_STR, 256, nullptr, "from-email"},
    {"orui", TYP_BOOL, 0, nullptr, "override-ui"},
    {"usrtag1", TYP_STR, 256, nullptr, "user-tag-1"},
    {"usrtag2", TYP_STR, 256, nullptr, "user-tag-2"},
    {"usrtag3", TYP_STR, 256, nullptr, "user-tag-3"},
    {"usrtag4", TYP_STR, 256, nullptr, "user-tag-4"},
    {"subject", TYP_STR, 256},
    {"notefile", TYP_PATH, 256},
    {"origntf", TYP_PATH, 256},
    {"sigfile", TYP_PATH, 256},
    {"compname", TYP_STR, 32},
    {"costcode", TYP_STR, 64, nullptr, "costcode"},
    {"appref", TYP_STR, 64, nullptr, "application-reference"},
};
// Most rows carry a fifth string, a second name such as cover-name for coverpage. Rows without one
// (compname, notefile, origntf, sigfile, subject) have only their first name.
constexpr auto kCoverLayout = qx_layout(kCoverRows);
// The alias coverpage is also the name of this type's first row, and of rows in obj-env and
// obj-faxreq.
constexpr const char* kCoverAliases[] = {"coverpage", nullptr};
// No hooks. Element type of the coverptr object row of obj-env.
constexpr QxTypeDef qx_objdef_cover{
    "obj-cover", kCoverAliases, kCoverLayout.size, nullptr, kCoverLayout.fields.data()};

// obj-dest: one destination of a fax.
constexpr QxRow kDestRows[] = {
    {"toname", TYP_STR, 64, nullptr, "personal-name"},
    {"tocomp", TYP_STR, 64, nullptr, "company-name"},
    {"tofnum", TYP_STR, 256, nullptr, "fax-number"},
    {"tovnum", TYP_STR, 256, nullptr, "voice-number"},
    {"toinfo", TYP_STR, 64, nullptr, "accounting-info"},
    {"tomail", TYP_STR, 64, nullptr, "email-name"},
    {"tosubj", TYP_STR, 256, nullptr, "to-subject"},
    {"tocvr", TYP_PATH, 256, nullptr, "to-cover-file"},
    {"tomfmt", TYP_ENUM, 0, nullptr, "mail-format"},
    {"tofiles", TYP_LIST, 0, "obj-file"},
    {"ltags", TYP_LIST, 0, "obj-localtag"},
};
// tofiles holds obj-file elements; ltags holds obj-localtag elements.
constexpr auto kDestLayout = qx_layout(kDestRows);
// Two aliases, recipient and sender, ended by nullptr. The same two words are the fifth strings of
// obj-env's two hooked obj-dest rows.
constexpr const char* kDestAliases[] = {"recipient", "sender", nullptr};
// Element type of the destptr list of obj-env.
constexpr QxTypeDef qx_objdef_dest{
    "obj-dest", kDestAliases, kDestLayout.size, nullptr, kDestLayout.fields.data()};

// obj-env: the fax envelope, assembled from its parts.
constexpr QxRow kEnvRows[] = {
    {"destptr", TYP_LIST, 0, "obj-dest", "recipients"},
    {"fileptr", TYP_LIST, 0, "obj-file", "files"},
    {"formptr", TYP_LIST, 0, "obj-file", "overlays"},
    {"iccptr", TYP_LIST, 0, "obj-localtag"},
    {"coverptr", TYP_OBJ, 0, "obj-cover", "cover"},
    {"paramptr", TYP_OBJ, 0, "obj-param", "params"},
    {"reqidptr", TYP_OBJ, 0, "obj-reqid", "reqid"},
    hooked({"icc", TYP_STR, 256}),
    hooked({"ncc", TYP_STR, 256}),
    hooked({"obj-dest", TYP_OBJ, 0, "obj-dest", "recipient"}),
    hooked({"obj-file", TYP_OBJ, 0, "obj-file", "file"}),
    hooked({"obj-file", TYP_OBJ, 0, "obj-file", "body"}),
    hooked({"obj-dest", TYP_OBJ, 0, "obj-dest", "sender"}),
    hooked({"coverpage", TYP_STR, 32}),
    hooked({"coverfile", TYP_STR, 256}),
    hooked({"frname", TYP_STR, 64, nullptr, "from-name"}),
    hooked({"frcomp", TYP_STR, 64, nullptr, "from-company"}),
    hooked({"frfnum", TYP_STR, 256, nullptr, "from-fax-num"}),
    hooked({"frvnum", TYP_STR, 256, nullptr, "from-voice-num"}),
    hooked({"addr1", TYP_STR, 40, nullptr, "from-addr1"}),
    hooked({"addr2", TYP_STR, 40, nullptr, "from-addr2"}),
    hooked({"addr3", TYP_STR, 40, nullptr, "from-addr3"}),
    hooked({"country", TYP_STR, 24, nullptr, "from-country"}),
    hooked({"email", TYP_STR, 256, nullptr, "from-email"}),
    hooked({"orui", TYP_BOOL, 0, nullptr, "override-ui"}),
    hooked({"usrtag1", TYP_STR, 256, nullptr, "user-tag-1"}),
    hooked({"usrtag2", TYP_STR, 256, nullptr, "user-tag-2"}),
    hooked({"usrtag3", TYP_STR, 256, nullptr, "user-tag-3"}),
    hooked({"usrtag4", TYP_STR, 256, nullptr, "user-tag-4"}),
    hooked({"subject", TYP_STR, 256}),
    hooked({"notefile", TYP_PATH, 256}),
    hooked({"sigfile", TYP_PATH, 256}),
    hooked({"compname", TYP_STR, 32, nullptr, "company-name"}),
    hooked({"costcode", TYP_STR, 64, nullptr, "costcode"}),
    hooked({"appref", TYP_STR, 64, nullptr, "application-reference"}),
    hooked({"clientid", TYP_STR, 32}),
    hooked({"sendtime", TYP_TIME, 0}),
    hooked({"notify", TYP_ENUM, 0, nullptr, "email-notification"}),
    hooked({"archive", TYP_BOOL, 0}),
    hooked({"retry", TYP_STR, 32}),
    hooked({"priority", TYP_STR, 32}),
    hooked({"queue", TYP_STR, 32}),
    hooked({"asgque", TYP_STR, 32}),
    hooked({"groupname", TYP_STR, 32}),
    hooked({"groupfile", TYP_PATH, 256}),
    hooked({"mailaddr", TYP_STR, 256, nullptr, "mail-address"}),
    hooked({"tnp", TYP_STR, 32}),
    hooked({"gnp", TYP_STR, 32}),
    hooked({"lnp", TYP_STR, 32}),
    hooked({"sendres", TYP_STR, 32, nullptr, "resolution"}),
    hooked({"tmplate", TYP_STR, 32}),
    hooked({"skeleton", TYP_STR, 128}),
    hooked({"defpgl", TYP_STR, 32, nullptr, "page-length"}),
    hooked({"deflnd", TYP_BOOL, 0, nullptr, "landscape-mode"}),
    hooked({"tti", TYP_STR, 24}),
    hooked({"tsi", TYP_STR, 24}),
    hooked({"ejid", TYP_STR, 64}),
    hooked({"pagehdr", TYP_STR, 256}),
    hooked({"areacode", TYP_STR, 8}),
    hooked({"prefix", TYP_STR, 24}),
    hooked({"suffix", TYP_STR, 24}),
    hooked({"senderid", TYP_STR, 256}),
    hooked({"frmhost", TYP_STR, 64}),
    hooked({"frmseq", TYP_LONG, 0}),
    hooked({"lcr", TYP_BOOL, 0}),
    hooked({"acb", TYP_BOOL, 0}),
    hooked({"alb", TYP_BOOL, 0}),
    hooked({"mailfmt", TYP_ENUM, 0}),
};
// The first seven rows are plain lists and objects; the rest are wrapped in hooked(). Two row
// pairs share a first name, obj-dest and obj-file, and differ only in their fifth strings
// (recipient or sender, file or body). Many hooked rows repeat row names of obj-cover and
// obj-param.
constexpr auto kEnvLayout = qx_layout(kEnvRows);
// A single alias, fax-envelope, ended by nullptr.
constexpr const char* kEnvAliases[] = {"fax-envelope", nullptr};
// The descriptor passes &qx_hooks_env, the hooks table paired with the hooked() rows above.
constexpr QxTypeDef qx_objdef_env{
    "obj-env", kEnvAliases, kEnvLayout.size, &qx_hooks_env, kEnvLayout.fields.data()};

// obj-faxinfo: a received fax and its routing.
constexpr QxRow kFaxinfoRows[] = {
    {"filetype", TYP_STR, 32},
    {"pageno", TYP_WORD},
    {"rotate", TYP_WORD},
    {"scale", TYP_WORD},
    {"mirror", TYP_WORD},
    {"invert", TYP_WORD},
    {"thumbnail", TYP_OBJ, 0, "obj-thumb"},
    {"thumblist", TYP_LIST, 0, "obj-thumb"},
    {"thumbfiles", TYP_LIST, 0, "obj-file"},
    {"seqno", TYP_LONG},
    {"oseqno", TYP_LONG},
    {"filename", TYP_STR, 128},
    {"clientid", TYP_STR, 32},
    {"tsi", TYP_STR, 24},
    {"stime", TYP_TIME},
    {"etime", TYP_TIME},
    {"elapsed", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"didext", TYP_STR, 32},
    {"res", TYP_STR, 32},
    {"pgl", TYP_STR, 32},
    {"pnl", TYP_WORD},
    {"queue", TYP_STR, 32},
    {"rcvtime", TYP_TIME},
    {"rcvfaxema", TYP_STR, 256},
    {"rcvntyema", TYP_STR, 256},
    {"rtefrom", TYP_STR, 32},
    {"rteby", TYP_STR, 32},
    {"rtefaxema", TYP_STR, 256},
    {"rtentyema", TYP_STR, 256},
    {"costcode", TYP_STR, 64},
    {"callerid", TYP_STR, 32},
    {"comment", TYP_STR, 256},
    {"rtetime", TYP_TIME},
    {"fsource", TYP_ENUM},
    {"fstatus", TYP_ENUM},
    {"rstatus", TYP_WORD},
    {"filesize", TYP_LONG},
    {"rcvarch", TYP_BOOL},
    {"deleted", TYP_BOOL},
    {"deleter", TYP_STR, 32},
    {"deltime", TYP_TIME},
    {"delwhy", TYP_ENUM},
};
// thumbnail is one obj-thumb object, thumblist a list of them, and thumbfiles a list of obj-file.
constexpr auto kFaxinfoLayout = qx_layout(kFaxinfoRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_faxinfo{
    "obj-faxinfo", nullptr, kFaxinfoLayout.size, nullptr, kFaxinfoLayout.fields.data()};

// obj-faxreq: a fax request (job) of the server queue.
constexpr QxRow kFaxreqRows[] = {
    {"seqno", TYP_LONG},
    {"clientid", TYP_STR, 32},
    {"reqtype", TYP_ENUM},
    {"gseqno", TYP_LONG},
    {"memno", TYP_WORD},
    {"sessionid", TYP_LONG},
    {"reference", TYP_WORD},
    {"senderid", TYP_STR, 256},
    {"hostname", TYP_STR, 64},
    {"fwdhost", TYP_STR, 64},
    {"frmhost", TYP_STR, 64},
    {"fwdseq", TYP_LONG},
    {"frmseq", TYP_LONG},
    {"lcr", TYP_BOOL},
    {"acb", TYP_BOOL},
    {"alb", TYP_BOOL},
    {"attempt", TYP_WORD},
    {"numatts", TYP_WORD},
    {"curatt", TYP_WORD},
    {"active", TYP_ENUM},
    {"done", TYP_BOOL},
    {"report", TYP_BOOL},
    {"category", TYP_WORD},
    {"nummems", TYP_WORD},
    {"numqueued", TYP_WORD},
    {"numsent", TYP_WORD},
    {"numfailed", TYP_WORD},
    {"nextmem", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"npages", TYP_WORD},
    {"npgatt", TYP_WORD},
    {"naks", TYP_WORD},
    {"qpos", TYP_WORD},
    {"nfiles", TYP_WORD},
    {"aresult", TYP_WORD},
    {"rresult", TYP_WORD},
    {"aresstr", TYP_STR, 8},
    {"rresstr", TYP_STR, 8},
    {"retry", TYP_STR, 32},
    {"notify", TYP_ENUM},
    {"prilevel", TYP_WORD},
    {"priority", TYP_STR, 32},
    {"stattime", TYP_TIME},
    {"submittime", TYP_TIME},
    {"sendtime", TYP_TIME},
    {"stime", TYP_TIME},
    {"etime", TYP_TIME},
    {"elapsed", TYP_WORD},
    {"expmins", TYP_WORD},
    {"toname", TYP_STR, 64},
    {"tocomp", TYP_STR, 64},
    {"tofnum", TYP_STR, 256},
    {"tovnum", TYP_STR, 256},
    {"toinfo", TYP_STR, 64},
    {"tomail", TYP_STR, 64},
    {"tomfmt", TYP_ENUM},
    {"frname", TYP_STR, 64},
    {"frcomp", TYP_STR, 64},
    {"frfnum", TYP_STR, 256},
    {"frvnum", TYP_STR, 256},
    {"addr1", TYP_STR, 40},
    {"addr2", TYP_STR, 40},
    {"addr3", TYP_STR, 40},
    {"country", TYP_STR, 24},
    {"email", TYP_STR, 64},
    {"orui", TYP_BOOL},
    {"usrtag1", TYP_STR, 256},
    {"usrtag2", TYP_STR, 256},
    {"usrtag3", TYP_STR, 256},
    {"usrtag4", TYP_STR, 256},
    {"compname", TYP_STR, 32},
    {"costcode", TYP_STR, 64},
    {"appref", TYP_STR, 64, nullptr, "application-reference"},
    {"coverpage", TYP_STR, 32},
    {"subject", TYP_STR, 256},
    {"queue", TYP_STR, 32},
    {"asgque", TYP_STR, 32},
    {"actque", TYP_STR, 32},
    {"sendres", TYP_STR, 32},
    {"tmplate", TYP_STR, 32},
    {"skeleton", TYP_STR, 128},
    {"defpgl", TYP_STR, 32},
    {"deflnd", TYP_BOOL},
    {"dialed", TYP_STR, 256},
    {"prefix", TYP_STR, 24},
    {"suffix", TYP_STR, 24},
    {"areacode", TYP_STR, 8},
    {"tnp", TYP_STR, 32},
    {"gnp", TYP_STR, 32},
    {"lnp", TYP_STR, 32},
    {"tti", TYP_STR, 24},
    {"tsi", TYP_STR, 24},
    {"csi", TYP_STR, 24},
    {"pagehdr", TYP_STR, 256},
    {"datefmt", TYP_STR, 32},
    {"timefmt", TYP_STR, 32},
    {"mailaddr", TYP_STR, 256},
    {"gdr", TYP_STR, 256},
    {"cvttype", TYP_STR, 32},
    {"ejid", TYP_STR, 64},
    {"errmsg", TYP_STR, 256},
    {"sndarch", TYP_BOOL},
    {"ltags", TYP_LIST, 0, "obj-localtag"},
    {"ofiles", TYP_LIST, 0, "obj-fileno"},
};
// The longest table in this file. ltags holds obj-localtag elements; ofiles holds obj-fileno
// elements.
constexpr auto kFaxreqLayout = qx_layout(kFaxreqRows);
// Passes &qx_hooks_faxreq. Element type of the freqlist and grplist lists of obj-state.
constexpr QxTypeDef qx_objdef_faxreq{
    "obj-faxreq", nullptr, kFaxreqLayout.size, &qx_hooks_faxreq, kFaxreqLayout.fields.data()};

// obj-file: a file to send, or an overlay.
constexpr QxRow kFileRows[] = {
    {"pathname", TYP_PATH, 256},
    {"origpath", TYP_STR, 256, nullptr, "orig-path"},
    {"filedesc", TYP_STR, 64, nullptr, "file-desc"},
    {"falias", TYP_STR, 32, nullptr, "file-alias"},
    {"filetype", TYP_STR, 32, nullptr, "file-type"},
    {"fileres", TYP_STR, 32, nullptr, "file-resolution"},
    {"filesrv", TYP_BOOL, 0, nullptr, "on-server"},
    {"filesize", TYP_LONG, 0, nullptr, "file-size"},
    {"filetime", TYP_TIME, 0, nullptr, "file-time"},
    {"filepgs", TYP_WORD, 0, nullptr, "file-pages"},
    {"fileopts", TYP_STR, 256, nullptr, "file-options"},
    {"pglength", TYP_STR, 32, nullptr, "file-page-length"},
    {"pgland", TYP_BOOL, 0, nullptr, "landscape-mode"},
    {"pgrange", TYP_STR, 256, nullptr, "page-range"},
    {"ovlfile", TYP_PATH, 256, nullptr, "overlay-file"},
    {"ovlsrv", TYP_BOOL, 0, nullptr, "ovl-on-server"},
    {"fsgfile", TYP_PATH, 256, nullptr, "signature-file"},
    {"fsgsrv", TYP_BOOL, 0, nullptr, "sig-on-server"},
};
// Every row except pathname carries a fifth string with a hyphenated second name.
constexpr auto kFileLayout = qx_layout(kFileRows);
// Two aliases, file and overlay, ended by nullptr. In obj-env, fileptr and formptr are lists of
// this type with the fifth strings files and overlays.
constexpr const char* kFileAliases[] = {"file", "overlay", nullptr};
// No hooks. Element type of tofiles, fldrfiles, arfiles and thumbfiles, among others.
constexpr QxTypeDef qx_objdef_file{
    "obj-file", kFileAliases, kFileLayout.size, nullptr, kFileLayout.fields.data()};

// obj-fileno: a file of a fax request, by number.
constexpr QxRow kFilenoRows[] = {
    {"seqno", TYP_LONG},
    {"gseqno", TYP_LONG},
    {"fileno", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"origpath", TYP_STR, 256},
};
// Two TYP_LONG, two TYP_WORD and one 256-byte text row.
constexpr auto kFilenoLayout = qx_layout(kFilenoRows);
// Element type of the ofiles list of obj-faxreq.
constexpr QxTypeDef qx_objdef_fileno{
    "obj-fileno", nullptr, kFilenoLayout.size, nullptr, kFilenoLayout.fields.data()};

// obj-fimjob: a job handed to a fax interface module.
constexpr QxRow kFimjobRows[] = {
    {"seqno", TYP_LONG},
    {"gseqno", TYP_LONG},
    {"attempt", TYP_WORD},
    {"totpgs", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"mailfmt", TYP_ENUM},
    {"clientid", TYP_STR, 32},
    {"tsi", TYP_STR, 24},
    {"tti", TYP_STR, 24},
    {"pagehdr", TYP_STR, 256},
    {"datefmt", TYP_STR, 32},
    {"timefmt", TYP_STR, 32},
    {"tofnum", TYP_STR, 256},
    {"prefix", TYP_STR, 24},
    {"suffix", TYP_STR, 24},
    {"areacode", TYP_STR, 8},
    {"cvrpath", TYP_PATH, 256},
    {"faxpath", TYP_PATH, 256},
};
// cvrpath and faxpath are TYP_PATH, which the cached text accessors accept like TYP_STR.
constexpr auto kFimjobLayout = qx_layout(kFimjobRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_fimjob{
    "obj-fimjob", nullptr, kFimjobLayout.size, nullptr, kFimjobLayout.fields.data()};

// obj-param: the send parameters of a fax.
constexpr QxRow kParamRows[] = {
    {"clientid", TYP_STR, 32},
    {"sendtime", TYP_TIME},
    {"expmins", TYP_WORD},
    {"notify", TYP_ENUM, 0, nullptr, "email-notification"},
    {"archive", TYP_BOOL},
    {"retry", TYP_STR, 32},
    {"priority", TYP_STR, 32},
    {"queue", TYP_STR, 32},
    {"asgque", TYP_STR, 32},
    {"groupname", TYP_STR, 32},
    {"groupfile", TYP_PATH, 256},
    {"mailaddr", TYP_STR, 256, nullptr, "mail-address"},
    {"tnp", TYP_STR, 32},
    {"gnp", TYP_STR, 32},
    {"lnp", TYP_STR, 32},
    {"sendres", TYP_STR, 32, nullptr, "resolution"},
    {"defpgl", TYP_STR, 32, nullptr, "page-length"},
    {"deflnd", TYP_BOOL, 0, nullptr, "landscape-mode"},
    {"tti", TYP_STR, 24},
    {"tsi", TYP_STR, 24},
    {"pagehdr", TYP_STR, 256},
    {"datefmt", TYP_STR, 32},
    {"timefmt", TYP_STR, 32},
    {"areacode", TYP_STR, 8},
    {"prefix", TYP_STR, 24},
    {"suffix", TYP_STR, 24},
    {"senderid", TYP_STR, 256},
    {"gdr", TYP_STR, 256},
    {"cvttype", TYP_STR, 32},
    {"imgsrv", TYP_BOOL},
    {"ejid", TYP_STR, 64},
    {"frmhost", TYP_STR, 64},
    {"frmseq", TYP_LONG},
    {"lcr", TYP_BOOL},
    {"acb", TYP_BOOL},
    {"alb", TYP_BOOL},
    {"mailfmt", TYP_ENUM},
    {"gseqno", TYP_LONG},
    {"tmplate", TYP_STR, 32},
    {"skeleton", TYP_STR, 128},
};
// Many row names here (clientid, sendtime, notify, archive, retry and others) reappear as hooked
// rows of obj-env with the same types and lengths.
constexpr auto kParamLayout = qx_layout(kParamRows);
// A single alias, sendparams, ended by nullptr.
constexpr const char* kParamAliases[] = {"sendparams", nullptr};
// No hooks. Element type of the paramptr object row of obj-env.
constexpr QxTypeDef qx_objdef_param{
    "obj-param", kParamAliases, kParamLayout.size, nullptr, kParamLayout.fields.data()};

// obj-reqid: the identity of a fax request.
constexpr QxRow kReqidRows[] = {
    {"seqno", TYP_LONG, 0, nullptr, "fax-id"},
    {"reqtype", TYP_ENUM, 0, nullptr, "request-type"},
    {"nummems", TYP_WORD, 0, nullptr, "num-members"},
    {"gseqno", TYP_LONG, 0, nullptr, "grp-id"},
    {"memno", TYP_WORD, 0, nullptr, "member-num"},
    {"sessionid", TYP_LONG, 0, nullptr, "session-id"},
    {"reference", TYP_WORD},
    {"queue", TYP_STR, 32},
    {"appref", TYP_STR, 64, nullptr, "application-reference"},
    {"clientid", TYP_STR, 32},
};
// Most rows carry a fifth string, such as fax-id for seqno; reference, queue and clientid have
// none.
constexpr auto kReqidLayout = qx_layout(kReqidRows);
// A single alias, request-id, ended by nullptr.
constexpr const char* kReqidAliases[] = {"request-id", nullptr};
// No hooks. Element type of reqidptr in both obj-env and obj-modify.
constexpr QxTypeDef qx_objdef_reqid{
    "obj-reqid", kReqidAliases, kReqidLayout.size, nullptr, kReqidLayout.fields.data()};

// obj-status: the status of a fax request.
constexpr QxRow kStatusRows[] = {
    {"clientid", TYP_STR, 32},
    {"hostname", TYP_STR, 64},
    {"fwdhost", TYP_STR, 64},
    {"frmhost", TYP_STR, 64},
    {"fwdseq", TYP_LONG},
    {"frmseq", TYP_LONG},
    {"lcr", TYP_BOOL},
    {"acb", TYP_BOOL},
    {"seqno", TYP_LONG},
    {"reqtype", TYP_ENUM},
    {"gseqno", TYP_LONG},
    {"memno", TYP_WORD},
    {"sessionid", TYP_LONG},
    {"reference", TYP_WORD},
    {"active", TYP_ENUM},
    {"attempt", TYP_WORD},
    {"numpgs", TYP_WORD},
    {"npages", TYP_WORD},
    {"npgatt", TYP_WORD},
    {"naks", TYP_WORD},
    {"qpos", TYP_WORD},
    {"nfiles", TYP_WORD},
    {"toname", TYP_STR, 64},
    {"tocomp", TYP_STR, 64},
    {"tofnum", TYP_STR, 256},
    {"tovnum", TYP_STR, 256},
    {"toinfo", TYP_STR, 64},
    {"tomail", TYP_STR, 64},
    {"tomfmt", TYP_ENUM},
    {"frname", TYP_STR, 64},
    {"frcomp", TYP_STR, 64},
    {"frfnum", TYP_STR, 256},
    {"frvnum", TYP_STR, 256},
    {"addr1", TYP_STR, 40},
    {"addr2", TYP_STR, 40},
    {"addr3", TYP_STR, 40},
    {"country", TYP_STR, 24},
    {"email", TYP_STR, 64},
    {"orui", TYP_BOOL},
    {"usrtag1", TYP_STR, 256},
    {"usrtag2", TYP_STR, 256},
    {"usrtag3", TYP_STR, 256},
    {"usrtag4", TYP_STR, 256},
    {"costcode", TYP_STR, 64},
    {"appref", TYP_STR, 64, nullptr, "application-reference"},
    {"subject", TYP_STR, 256},
    {"queue", TYP_STR, 32},
    {"asgque", TYP_STR, 32},
    {"sendres", TYP_STR, 32},
    {"defpgl", TYP_STR, 32},
    {"deflnd", TYP_BOOL},
    {"aresult", TYP_WORD},
    {"rresult", TYP_WORD},
    {"aresstr", TYP_STR, 8},
    {"rresstr", TYP_STR, 8},
    {"dialed", TYP_STR, 256},
    {"tsi", TYP_STR, 24},
    {"csi", TYP_STR, 24},
    {"done", TYP_BOOL},
    {"stattime", TYP_TIME},
    {"submittime", TYP_TIME},
    {"sendtime", TYP_TIME},
    {"stime", TYP_TIME},
    {"etime", TYP_TIME},
    {"elapsed", TYP_WORD},
    {"expmins", TYP_WORD},
    {"gdr", TYP_STR, 256},
    {"cvttype", TYP_STR, 32},
    {"ejid", TYP_STR, 64},
    {"errmsg", TYP_STR, 256},  // room for a message, as in every other errmsg field
    {"ltags", TYP_LIST, 0, "obj-localtag"},
    {"ofiles", TYP_LIST, 0, "obj-file"},
};
// ltags holds obj-localtag elements; ofiles names obj-file.
constexpr auto kStatusLayout = qx_layout(kStatusRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_status{
    "obj-status", nullptr, kStatusLayout.size, nullptr, kStatusLayout.fields.data()};

// obj-thumb: a thumbnail image of a page.
constexpr QxRow kThumbRows[] = {
    {"thumb", TYP_DDAT, 2176},
    {"width", TYP_WORD},
    {"height", TYP_WORD},
    {"xspan", TYP_WORD},
};
// The only shown type with a TYP_DDAT row.
constexpr auto kThumbLayout = qx_layout(kThumbRows);
// Passes &qx_hooks_thumb. Element type of thumbnail and thumblist in obj-faxinfo.
constexpr QxTypeDef qx_objdef_thumb{
    "obj-thumb", nullptr, kThumbLayout.size, &qx_hooks_thumb, kThumbLayout.fields.data()};

// obj-modify: a change to a queued fax request.
constexpr QxRow kModifyRows[] = {
    {"reqidptr", TYP_OBJ, 0, "obj-reqid"},
    {"envptr", TYP_OBJ, 0, "obj-env"},
};
// Two object rows: the identity of the request (obj-reqid) and the new envelope (obj-env).
constexpr auto kModifyLayout = qx_layout(kModifyRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_modify{
    "obj-modify", nullptr, kModifyLayout.size, nullptr, kModifyLayout.fields.data()};

// obj-reqstat: a request for the status of fax requests.
constexpr QxRow kReqstatRows[] = {
    {"altdir", TYP_STR, 256},
    {"clientid", TYP_STR, 32},
    {"appref", TYP_STR, 64, nullptr, "application-reference"},
    {"seqno", TYP_LONG},
    {"reqtype", TYP_ENUM},
    {"memno", TYP_WORD},
    {"rcmd", TYP_ENUM},
    {"ltags", TYP_LIST, 0, "obj-ctag"},
    {"detail", TYP_BOOL},
    {"all", TYP_BOOL},
    {"num", TYP_WORD},
};
// ltags here holds obj-ctag conditions, not the obj-localtag values used by the other ltags rows.
constexpr auto kReqstatLayout = qx_layout(kReqstatRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_reqstat{
    "obj-reqstat", nullptr, kReqstatLayout.size, nullptr, kReqstatLayout.fields.data()};
