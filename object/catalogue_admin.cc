// Object types of the administration exchange: envelope, request, session
// and the server state the administration commands read and change.
//
// Each type is a table of rows in wire order; qx_layout() places the fields.

#include "object/catalogue.h"
#include "object/catalogue_rows.h"
#include "object/qx_hooks.h"

// obj-cmdrsp: the request and response envelope of the exchange.
constexpr QxRow kCmdrspRows[] = {
    {"clientid", TYP_STR, 32},
    {"logname", TYP_STR, 32},
    {"passwd", TYP_STR, 16},
    {"language", TYP_STR, 32},
    {"locale", TYP_STR, 32},
    {"timezone", TYP_STR, 32},
    {"appdata", TYP_STR, 256, nullptr, "application-data"},
    {"workdir", TYP_STR, 256},
    {"gmtoffset", TYP_LONG},
    {"category", TYP_WORD},
    {"hostname", TYP_STR, 64},
    {"rspfmt", TYP_STR, 32, nullptr, "response-format"},
    {"sessionid", TYP_LONG},
    {"reference", TYP_WORD, 0, nullptr, "command-reference"},
    {"clntport", TYP_WORD},
    {"cmdtype", TYP_ENUM},
    {"subcmd", TYP_ENUM},
    {"iscmd", TYP_BOOL},
    {"respond", TYP_BOOL},
    {"result", TYP_WORD},
    {"errmsg", TYP_STR, 256},
    {"objptr", TYP_OBJ},
    {"pathmaps", TYP_LIST, 0, "obj-pathmap"},
};
// qx_layout works out at compile time the object size and one placed field per row. The descriptor
// keeps a pointer into fields, so the layout must live as long as the descriptor; as a
// namespace-scope constexpr it has static storage. The k-tables themselves have internal linkage,
// so each catalogue file keeps its own.
constexpr auto kCmdrspLayout = qx_layout(kCmdrspRows);
// A null-terminated list of further names for the type; types without aliases pass nullptr
// instead.
constexpr const char* kCmdrspAliases[] = {"cmdrsp", nullptr};
// Descriptor fields in order: type name, aliases, object size, hooks and placed fields. Any shared
// field name such as clientid gets its own row here, and the cached accessors key their remembered
// rows by descriptor for that reason.
constexpr QxTypeDef qx_objdef_cmdrsp{
    "obj-cmdrsp", kCmdrspAliases, kCmdrspLayout.size, &qx_hooks_cmdrsp, kCmdrspLayout.fields.data()};

// obj-pathmap: a mapping of a client path to a server path.
constexpr QxRow kPathmapRows[] = {
    {"origpath", TYP_STR, 256},
    {"temppath", TYP_PATH, 256},
    {"istemp", TYP_BOOL},
};
// temppath is TYP_PATH, and the cached text accessors treat it like a TYP_STR row, with the same
// length limit.
constexpr auto kPathmapLayout = qx_layout(kPathmapRows);
// No aliases and no hooks. This is the element type named by the pathmaps list of obj-cmdrsp.
constexpr QxTypeDef qx_objdef_pathmap{
    "obj-pathmap", nullptr, kPathmapLayout.size, nullptr, kPathmapLayout.fields.data()};

// obj-reqadm: the arguments of an administration request.
constexpr QxRow kReqadmRows[] = {
    {"clientid", TYP_STR, 32},
    {"argchr1", TYP_STR, 32},
    {"argchr2", TYP_STR, 256},
    {"argpath", TYP_PATH, 256},
    {"argword", TYP_WORD},
    {"argbool", TYP_BOOL},
    {"argenum", TYP_ENUM},
    {"arglong", TYP_LONG},
    {"argtime", TYP_TIME},
    {"argvobj", TYP_OBJ},
};
// argvobj is TYP_OBJ with no element type named, unlike object rows that name one, such as srvinfo
// in obj-state.
constexpr auto kReqadmLayout = qx_layout(kReqadmRows);
// The cached test stores an obj-reqadm in an envelope's objptr and then releases its own handle,
// leaving the envelope holding it.
constexpr QxTypeDef qx_objdef_reqadm{
    "obj-reqadm", nullptr, kReqadmLayout.size, nullptr, kReqadmLayout.fields.data()};

// obj-list: the node of a list (bag).
// A list node is descriptor, next, prev and item; the item slot (offset 24)
// is the storage of `objptr`, which the list hooks serve.
constexpr QxRow kListRows[] = {
    {"objptr", TYP_OBJ},
};
// The second argument places objptr at the item slot instead of at the start of the object. With
// 8-byte pointers, descriptor, next and prev take 3 × 8 = 24 bytes, which is where the item
// begins.
constexpr auto kListLayout = qx_layout(kListRows, 24);
constexpr const char* kListAliases[] = {"list", nullptr};
// The only shown descriptor that is given the list hooks; the bag functions create nodes of this
// type.
constexpr QxTypeDef qx_objdef_list{
    "obj-list", kListAliases, kListLayout.size, &qx_hooks_list, kListLayout.fields.data()};

// obj-contxt: the session context of the client program.
constexpr QxRow kContxtRows[] = {
    {"progname", TYP_STR, 128},
    {"category", TYP_WORD},
    {"logname", TYP_STR, 32},
    {"clientid", TYP_STR, 32},
    {"username", TYP_STR, 64},
    {"passwd", TYP_STR, 16},
    {"language", TYP_STR, 32},
    {"locale", TYP_STR, 32},
    {"timezone", TYP_STR, 32},
    {"timefmt", TYP_STR, 32},
    {"datefmt", TYP_STR, 32},
    {"tmpid", TYP_BOOL},
    {"telqdir", TYP_STR, 256},
    {"homedir", TYP_STR, 256},
    {"workdir", TYP_STR, 256},
    {"timeout", TYP_WORD},
    {"reference", TYP_WORD},
    {"sessionid", TYP_LONG},
    {"clnthost", TYP_STR, 64},
    {"servhost", TYP_STR, 64},
    {"lclhost", TYP_BOOL},
    {"loginport", TYP_WORD},
    {"adminport", TYP_WORD},
    {"xmlport", TYP_WORD},
    {"clntport", TYP_WORD},
    {"outport", TYP_WORD},
    {"outrange", TYP_WORD},
    {"maxbuf", TYP_WORD},
    {"dbgmem", TYP_BOOL},
    {"dbgreads", TYP_BOOL},
    {"dbgsends", TYP_BOOL},
    {"savecmds", TYP_BOOL},
};
// Text rows hold one character fewer than their length, because the cached setter refuses text of
// length or more. clientid (32) therefore takes at most 31 characters, and the test's 32-character
// string is refused.
constexpr auto kContxtLayout = qx_layout(kContxtRows);
// Integer reads must name the row's exact type: adminport is TYP_WORD, so asking for it as
// TYP_LONG gives −1, while sessionid reads back as TYP_LONG.
constexpr QxTypeDef qx_objdef_contxt{
    "obj-contxt", nullptr, kContxtLayout.size, nullptr, kContxtLayout.fields.data()};

// obj-class: one member (device) of a device class.
constexpr QxRow kClassRows[] = {
    {"qname", TYP_STR, 32},
    {"dname", TYP_STR, 32},
};
// Rows of one class member, a queue name and a device name, both 32 bytes (31 characters).
constexpr auto kClassLayout = qx_layout(kClassRows);
// Element type of the members list of obj-qstat.
constexpr QxTypeDef qx_objdef_class{
    "obj-class", nullptr, kClassLayout.size, nullptr, kClassLayout.fields.data()};

// obj-cron: one entry of the server's cron schedule.
constexpr QxRow kCronRows[] = {
    {"cronflds", TYP_STR, 256},
    {"cronwhat", TYP_STR, 256},
    {"crontime", TYP_TIME},
};
// Two 256-byte text rows and a TYP_TIME row.
constexpr auto kCronLayout = qx_layout(kCronRows);
// No aliases and no hooks, like most types in this file.
constexpr QxTypeDef qx_objdef_cron{
    "obj-cron", nullptr, kCronLayout.size, nullptr, kCronLayout.fields.data()};

// obj-ctag: a tag condition of a status request.
constexpr QxRow kCtagRows[] = {
    {"tagname", TYP_STR, 32},
    {"tagdata", TYP_STR, 256},
    {"tagtype", TYP_ENUM},
    {"tagcomp", TYP_ENUM},
};
// tagtype and tagcomp are TYP_ENUM rows; text rows here are tagname (32) and tagdata (256).
constexpr auto kCtagLayout = qx_layout(kCtagRows);
// Element type of the ltags list of obj-reqstat, which names obj-ctag rather than obj-localtag.
constexpr QxTypeDef qx_objdef_ctag{
    "obj-ctag", nullptr, kCtagLayout.size, nullptr, kCtagLayout.fields.data()};

// obj-datasource: an external directory data source.
constexpr QxRow kDatasourceRows[] = {
    {"sourceid", TYP_STR, 32},
    {"sourcename", TYP_STR, 256},
    {"datatype", TYP_ENUM},
    {"dataserver", TYP_STR, 64},
    {"dbtype", TYP_ENUM},
    {"userid", TYP_STR, 256},
    {"password", TYP_STR, 256},
    {"viewname", TYP_STR, 32},
    {"sprocname", TYP_STR, 32},
    {"ldapsrch", TYP_STR, 256},
    {"ldapscope", TYP_WORD},
    {"ldapport", TYP_WORD},
    {"maxrows", TYP_WORD},
    {"timeout", TYP_WORD},
    {"fnamemap", TYP_STR, 64},
    {"lnamemap", TYP_STR, 64},
    {"compmap", TYP_STR, 64},
    {"phonemap", TYP_STR, 256},
    {"faxmap", TYP_STR, 256},
    {"emailmap", TYP_STR, 256},
    {"add1map", TYP_STR, 40},
    {"add2map", TYP_STR, 40},
    {"add3map", TYP_STR, 40},
    {"cntrymap", TYP_STR, 24},
    {"udf1map", TYP_STR, 256},
    {"udf2map", TYP_STR, 256},
    {"udf1desc", TYP_STR, 256},
    {"udf2desc", TYP_STR, 256},
};
// Most of the map rows are 256 bytes, and the three address maps are 40 bytes each.
constexpr auto kDatasourceLayout = qx_layout(kDatasourceRows);
// No aliases or hooks; sourceid is the same 32-byte row that obj-dslookup carries.
constexpr QxTypeDef qx_objdef_datasource{
    "obj-datasource", nullptr, kDatasourceLayout.size, nullptr, kDatasourceLayout.fields.data()};

// obj-dslookup: a data source lookup for a user.
constexpr QxRow kDslookupRows[] = {
    {"sourceid", TYP_STR, 32},
    {"clientid", TYP_STR, 32},
};
// Two 32-byte text rows, sourceid and clientid.
constexpr auto kDslookupLayout = qx_layout(kDslookupRows);
// Its rows share their names and lengths with obj-datasource and obj-contxt.
constexpr QxTypeDef qx_objdef_dslookup{
    "obj-dslookup", nullptr, kDslookupLayout.size, nullptr, kDslookupLayout.fields.data()};

// obj-dstat: the state of one destination (device).
constexpr QxRow kDstatRows[] = {
    {"destname", TYP_STR, 32},
    {"destdesc", TYP_STR, 64},
    {"fim", TYP_STR, 32},
    {"filetype", TYP_STR, 32},
    {"script", TYP_STR, 128},
    {"destmast", TYP_STR, 32},
    {"fax", TYP_STR, 256},
    {"fimflags", TYP_WORD},
    {"devmode", TYP_ENUM},
    {"speed", TYP_WORD},
    {"flow", TYP_WORD},
    {"spkr", TYP_WORD},
    {"timeout", TYP_WORD},
    {"esince", TYP_TIME},
    {"ssince", TYP_TIME},
    {"rsince", TYP_TIME},
    {"enabled", TYP_BOOL},
    {"tmpdwn", TYP_BOOL},
    {"sending", TYP_BOOL},
    {"recving", TYP_BOOL},
    {"accepting", TYP_BOOL},
    {"dfltdest", TYP_BOOL},
    {"ereason", TYP_STR, 64},
    {"sreason", TYP_STR, 64},
    {"rreason", TYP_STR, 64},
    {"device", TYP_STR, 256},
    {"inbox", TYP_STR, 32},
    {"rnp", TYP_STR, 32},
    {"devstate", TYP_STR, 64},
    {"devstatus", TYP_WORD},
    {"prodcode", TYP_WORD},
};
// Rows for three "since" times (esince, ssince, rsince) and their matching reason texts (ereason,
// sreason, rreason), each reason 64 bytes.
constexpr auto kDstatLayout = qx_layout(kDstatRows);
// Element type of the devlist list of obj-state.
constexpr QxTypeDef qx_objdef_dstat{
    "obj-dstat", nullptr, kDstatLayout.size, nullptr, kDstatLayout.fields.data()};

// obj-fim: a fax interface module.
constexpr QxRow kFimRows[] = {
    {"fimname", TYP_STR, 32},
    {"fimdesc", TYP_STR, 64},
    {"fimprog", TYP_STR, 128},
    {"filetype", TYP_STR, 32},
    {"fimflags", TYP_WORD},
    {"prodcode", TYP_WORD},
};
// fimflags, filetype and prodcode have the same row names and types as in obj-dstat.
constexpr auto kFimLayout = qx_layout(kFimRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_fim{
    "obj-fim", nullptr, kFimLayout.size, nullptr, kFimLayout.fields.data()};

// obj-folder: a folder of a user and its files.
constexpr QxRow kFolderRows[] = {
    {"fldrname", TYP_STR, 32},
    {"fldrdesc", TYP_STR, 64},
    {"fldrdir", TYP_STR, 256},
    {"fldrtype", TYP_ENUM},
    {"fldropen", TYP_BOOL},
    {"fldrfiles", TYP_LIST, 0, "obj-file"},
};
// fldrfiles is a list whose elements are obj-file objects.
constexpr auto kFolderLayout = qx_layout(kFolderRows);
// Element type of the arfldrs list of obj-archive.
constexpr QxTypeDef qx_objdef_folder{
    "obj-folder", nullptr, kFolderLayout.size, nullptr, kFolderLayout.fields.data()};

// obj-ini: one configuration entry.
constexpr QxRow kIniRows[] = {
    {"objname", TYP_STR, 32},
    {"instname", TYP_STR, 32},
    {"cfgname", TYP_STR, 32},
    {"cfgdata", TYP_STR, 256},
    {"cfgtype", TYP_STR, 32},
};
// Five text rows, four of them 32 bytes and cfgdata 256 bytes.
constexpr auto kIniLayout = qx_layout(kIniRows);
// The bag test builds obj-ini objects and sets cfgname on them, so it relies on that row having
// storage.
constexpr QxTypeDef qx_objdef_ini{
    "obj-ini", nullptr, kIniLayout.size, nullptr, kIniLayout.fields.data()};

// obj-log: a log file and its lines.
constexpr QxRow kLogRows[] = {
    {"logname", TYP_STR, 32},
    {"logsize", TYP_LONG},
    {"loglines", TYP_LIST, 0, "obj-text"},
};
// loglines is a list whose elements are obj-text objects.
constexpr auto kLogLayout = qx_layout(kLogRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_log{
    "obj-log", nullptr, kLogLayout.size, nullptr, kLogLayout.fields.data()};

// obj-monitor: a monitor registration of a client.
constexpr QxRow kMonitorRows[] = {
    {"clientid", TYP_STR, 32},
    {"montype", TYP_ENUM},
    {"names", TYP_LIST, 0, "obj-resource"},
};
// names is a list whose elements are obj-resource objects.
constexpr auto kMonitorLayout = qx_layout(kMonitorRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_monitor{
    "obj-monitor", nullptr, kMonitorLayout.size, nullptr, kMonitorLayout.fields.data()};

// obj-localtag: a named value attached to a request.
constexpr QxRow kLocaltagRows[] = {
    {"tagname", TYP_STR, 32},
    {"tagvalue", TYP_STR, 256},
    {"tagnum", TYP_WORD},
};
// A 32-byte name, a 256-byte value and a TYP_WORD number.
constexpr auto kLocaltagLayout = qx_layout(kLocaltagRows);
// Element type of the ltags lists of obj-dest, obj-faxreq and obj-status, and of the iccptr list
// of obj-env.
constexpr QxTypeDef qx_objdef_localtag{
    "obj-localtag", nullptr, kLocaltagLayout.size, nullptr, kLocaltagLayout.fields.data()};

// obj-resource: a named resource and its description.
constexpr QxRow kResourceRows[] = {
    {"rname", TYP_STR, 32},
    {"rdesc", TYP_STR, 256},
    {"rinfo", TYP_STR, 256},
    {"rdflt", TYP_BOOL},
    {"rtype", TYP_WORD},
    {"objptr", TYP_OBJ},
};
// objptr is TYP_OBJ with no element type named.
constexpr auto kResourceLayout = qx_layout(kResourceRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_resource{
    "obj-resource", nullptr, kResourceLayout.size, nullptr, kResourceLayout.fields.data()};

// obj-qstat: the state of one queue (class).
constexpr QxRow kQstatRows[] = {
    {"qname", TYP_STR, 32},
    {"qdesc", TYP_STR, 64},
    {"device", TYP_STR, 256},
    {"filetype", TYP_STR, 32},
    {"qtype", TYP_ENUM},
    {"fimflags", TYP_WORD},
    {"dfltdest", TYP_BOOL},
    {"accepting", TYP_BOOL},
    {"sending", TYP_BOOL},
    {"asince", TYP_TIME},
    {"ssince", TYP_TIME},
    {"areason", TYP_STR, 64},
    {"sreason", TYP_STR, 64},
    {"nummems", TYP_WORD},
    {"members", TYP_LIST, 0, "obj-class"},
    {"faxjobs", TYP_LIST},
};
// members names obj-class as its element type; faxjobs names none.
constexpr auto kQstatLayout = qx_layout(kQstatRows);
// Element type of the queuelist list of obj-state.
constexpr QxTypeDef qx_objdef_qstat{
    "obj-qstat", nullptr, kQstatLayout.size, nullptr, kQstatLayout.fields.data()};

// obj-srvi: the information of a server.
constexpr QxRow kSrviRows[] = {
    {"startup", TYP_TIME},
    {"schedtime", TYP_TIME},
    {"state", TYP_WORD},
    {"ttfl", TYP_WORD},
    {"ttfm", TYP_WORD},
    {"ttfh", TYP_WORD},
    {"ttfu", TYP_WORD},
    {"hostname", TYP_STR, 64},
    {"hostip", TYP_STR, 64},
    {"version", TYP_STR, 32},
    {"build", TYP_STR, 32},
    {"bldinfo", TYP_STR, 256},
    {"runinfo", TYP_STR, 256},
    {"numusers", TYP_WORD},
    {"numports", TYP_WORD},
};
// Seven TYP_WORD rows, two TYP_TIME rows and six text rows.
constexpr auto kSrviLayout = qx_layout(kSrviRows);
// Element type of the srvinfo object row of obj-state.
constexpr QxTypeDef qx_objdef_srvi{
    "obj-srvi", nullptr, kSrviLayout.size, nullptr, kSrviLayout.fields.data()};

// obj-state: the state of the server: devices, queues and jobs.
constexpr QxRow kStateRows[] = {
    {"startup", TYP_TIME},
    {"schedtime", TYP_TIME},
    {"state", TYP_WORD},
    {"defq", TYP_STR, 32},
    {"frqfile", TYP_PATH, 256},
    {"devlist", TYP_LIST, 0, "obj-dstat"},
    {"queuelist", TYP_LIST, 0, "obj-qstat"},
    {"freqlist", TYP_LIST, 0, "obj-faxreq"},
    {"grplist", TYP_LIST, 0, "obj-faxreq"},
    {"srvinfo", TYP_OBJ, 0, "obj-srvi"},
    {"loadbias", TYP_WORD},
    {"diffbias", TYP_WORD},
};
// freqlist and grplist both hold obj-faxreq elements; srvinfo is a single obj-srvi object.
constexpr auto kStateLayout = qx_layout(kStateRows);
// No aliases and no hooks.
constexpr QxTypeDef qx_objdef_state{
    "obj-state", nullptr, kStateLayout.size, nullptr, kStateLayout.fields.data()};

// obj-text: one line of text.
constexpr QxRow kTextRows[] = {
    {"text", TYP_STR, 256},
};
// A single 256-byte row, so a line holds at most 255 characters.
constexpr auto kTextLayout = qx_layout(kTextRows);
// Element type of the loglines list of obj-log.
constexpr QxTypeDef qx_objdef_text{
    "obj-text", nullptr, kTextLayout.size, nullptr, kTextLayout.fields.data()};
