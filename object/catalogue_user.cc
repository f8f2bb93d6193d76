// Object types of users, delegates and phone books.
//
// Each type is a table of rows in wire order; qx_layout() places the fields.

#include "object/catalogue.h"
#include "object/catalogue_rows.h"

// obj-user: a user account and its settings.
constexpr QxRow kUserRows[] = {
    {"logname", TYP_STR, 32},
    {"clientid", TYP_STR, 32},
    {"passwd", TYP_STR, 16},
    {"username", TYP_STR, 64},
    {"language", TYP_STR, 32},
    {"locale", TYP_STR, 32},
    {"timezone", TYP_STR, 32},
    {"datefmt", TYP_STR, 32},
    {"timefmt", TYP_STR, 32},
    {"oslogin", TYP_BOOL},
    {"didext", TYP_STR, 32},
    {"calcdid", TYP_BOOL},
    {"didlen", TYP_WORD},
    {"usertype", TYP_ENUM},
    {"usrmode", TYP_ENUM},
    {"lastlgn", TYP_TIME},
    {"makeprof", TYP_BOOL},
    {"isprofile", TYP_BOOL},
    {"inherit", TYP_ENUM},
    {"parentid", TYP_STR, 32},
    {"authmask", TYP_WORD},
    {"usredit", TYP_BOOL},
    {"inhflds", TYP_STR, 256},
    {"usrflds", TYP_STR, 256},
    {"mrgflds", TYP_STR, 256},
    {"updflds", TYP_STR, 256},
    {"coverpage", TYP_STR, 32},
    {"usecvr", TYP_BOOL},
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
    {"maxpri", TYP_STR, 32},
    {"priority", TYP_STR, 32},
    {"notify", TYP_ENUM},
    {"mailaddr", TYP_STR, 256},
    {"retry", TYP_STR, 32},
    {"queue", TYP_STR, 32},
    {"sendres", TYP_STR, 32},
    {"tmplate", TYP_STR, 32},
    {"skeleton", TYP_STR, 128},
    {"defpgl", TYP_STR, 32},
    {"deflnd", TYP_BOOL},
    {"tsi", TYP_STR, 24},
    {"tti", TYP_STR, 24},
    {"costcode", TYP_STR, 64},
    {"lnp", TYP_STR, 32},
    {"tnp", TYP_STR, 32},
    {"gnp", TYP_STR, 32},
    {"areacode", TYP_STR, 8},
    {"prefix", TYP_STR, 24},
    {"suffix", TYP_STR, 24},
    {"pagehdr", TYP_STR, 256},
    {"usepgh", TYP_BOOL},
    {"lcr", TYP_BOOL},
    {"acb", TYP_BOOL},
    {"alb", TYP_BOOL},
    {"archive", TYP_BOOL},
    {"sndfax", TYP_ENUM},
    {"sndfaxema", TYP_STR, 256},
    {"sndfmt", TYP_ENUM},
    {"sndprtnty", TYP_ENUM},
    {"sndprtfax", TYP_ENUM},
    {"sprtstr", TYP_STR, 32},
    {"sndarch", TYP_BOOL},
    {"sndntytpok", TYP_STR, 32},
    {"sndntytpng", TYP_STR, 32},
    {"sndntytpgp", TYP_STR, 32},
    {"sndsubtp", TYP_STR, 256},
    {"rcvnty", TYP_BOOL},
    {"rcvntyema", TYP_STR, 256},
    {"rcvfax", TYP_BOOL},
    {"rcvfaxema", TYP_STR, 256},
    {"rcvfmt", TYP_ENUM},
    {"rcvprt", TYP_BOOL},
    {"rprtstr", TYP_STR, 32},
    {"rcvarch", TYP_BOOL},
    {"rcvntytp", TYP_STR, 32},
    {"rcvsubtp", TYP_STR, 256},
    {"rnp", TYP_STR, 32},
    {"rtenty", TYP_BOOL},
    {"rtentyema", TYP_STR, 256},
    {"rtefax", TYP_BOOL},
    {"rtefaxema", TYP_STR, 256},
    {"rtefmt", TYP_ENUM},
    {"rteprt", TYP_BOOL},
    {"prtstr", TYP_STR, 32},
    {"autodel", TYP_BOOL},
    {"rtentytp", TYP_STR, 32},
    {"rtesubtp", TYP_STR, 256},
    {"clronsend", TYP_BOOL},
    {"dispstat", TYP_BOOL},
    {"webinstall", TYP_BOOL},
    {"parentdirs", TYP_BOOL},
    {"directories", TYP_LIST, 0, "obj-resource"},
    {"autosprt", TYP_BOOL},
    {"mailasgifs", TYP_BOOL},
    {"confirm", TYP_BOOL},
    {"authmask", TYP_WORD},
};
// qx_layout runs at compile time over the rows and gives each row an offset and the record a size.
// The catalogue test requires every stored field to sit past the first pointer-sized word and
// inside that size.
constexpr auto kUserLayout = qx_layout(kUserRows);
// Has no aliases and no hooks, so decompose and compose take the generic row walk, which writes
// rows in this table's order. String lengths include the terminator, so logname holds at most 31
// characters.
constexpr QxTypeDef qx_objdef_user{
    "obj-user", nullptr, kUserLayout.size, nullptr, kUserLayout.fields.data()};

// obj-usralt: an alternate (delegate) user and its rights.
constexpr QxRow kUsraltRows[] = {
    {"uname", TYP_STR, 32},
    {"aname", TYP_STR, 32},
    {"authmask", TYP_WORD},
    {"addmask", TYP_WORD},
    {"delmask", TYP_WORD},
};
// Its three mask rows are TYP_WORD with length 0, so their storage depends on the type alone.
constexpr auto kUsraltLayout = qx_layout(kUsraltRows);
// Builds only under its exact name obj-usralt, since the catalogue gives it no alias.
constexpr QxTypeDef qx_objdef_usralt{
    "obj-usralt", nullptr, kUsraltLayout.size, nullptr, kUsraltLayout.fields.data()};

// obj-company: a company of the directory.
constexpr QxRow kCompanyRows[] = {
    {"clientid", TYP_STR, 32},
    {"compname", TYP_STR, 64},
    {"objptr", TYP_OBJ},
};
// objptr has no element type, so compose takes the nested type from the pair's value. Decompose
// writes that type name and then the nested object between its own objbeg and objend.
constexpr auto kCompanyLayout = qx_layout(kCompanyRows);
// Has no hooks, so an empty objptr slot writes no pair at all on decompose.
constexpr QxTypeDef qx_objdef_company{
    "obj-company", nullptr, kCompanyLayout.size, nullptr, kCompanyLayout.fields.data()};

// obj-person: a person of a phone book.
constexpr QxRow kPersonRows[] = {
    {"clientid", TYP_STR, 32},
    {"palias", TYP_STR, 16},
    {"name", TYP_STR, 64},
    {"lname", TYP_STR, 32},
    {"fname", TYP_STR, 32},
    {"company", TYP_STR, 64},
    {"notes", TYP_STR, 64},
    {"acolen", TYP_WORD},
    {"lcllen", TYP_WORD},
    {"fax", TYP_STR, 256},
    {"fcntry", TYP_STR, 8},
    {"farea", TYP_STR, 8},
    {"flocal", TYP_STR, 32},
    {"fext", TYP_STR, 8},
    {"voice", TYP_STR, 256},
    {"vcntry", TYP_STR, 8},
    {"varea", TYP_STR, 8},
    {"vlocal", TYP_STR, 32},
    {"vext", TYP_STR, 8},
    {"pager", TYP_STR, 256},
    {"pcntry", TYP_STR, 8},
    {"parea", TYP_STR, 8},
    {"plocal", TYP_STR, 32},
    {"pext", TYP_STR, 8},
    {"cell", TYP_STR, 256},
    {"ccntry", TYP_STR, 8},
    {"carea", TYP_STR, 8},
    {"clocal", TYP_STR, 32},
    {"cext", TYP_STR, 8},
    {"addr1", TYP_STR, 40},
    {"addr2", TYP_STR, 40},
    {"addr3", TYP_STR, 40},
    {"country", TYP_STR, 24},
    {"email", TYP_STR, 64},
    {"info", TYP_STR, 64},
    {"user1", TYP_STR, 32},
    {"user2", TYP_STR, 32},
};
// Each phone number is a 256-byte row beside separate country, area, local and extension rows. The
// layout only places these rows and does not link them.
constexpr auto kPersonLayout = qx_layout(kPersonRows);
// Uses the generic row walk, so the pairs of a person follow the table from clientid to user2.
constexpr QxTypeDef qx_objdef_person{
    "obj-person", nullptr, kPersonLayout.size, nullptr, kPersonLayout.fields.data()};

// obj-group: a group of a phone book.
constexpr QxRow kGroupRows[] = {
    {"clientid", TYP_STR, 32},
    {"galias", TYP_STR, 16},
    {"gdesc", TYP_STR, 64},
};
// galias holds up to 15 characters, the same length as in obj-member and obj-pbcom, so an alias
// that fits one of these rows fits the others.
constexpr auto kGroupLayout = qx_layout(kGroupRows);
// Like every type in this table, it has no aliases and no hooks.
constexpr QxTypeDef qx_objdef_group{
    "obj-group", nullptr, kGroupLayout.size, nullptr, kGroupLayout.fields.data()};

// obj-member: a member of a phone book group.
constexpr QxRow kMemberRows[] = {
    {"clientid", TYP_STR, 32},
    {"galias", TYP_STR, 16},
    {"palias", TYP_STR, 16},
};
// Joins a group to a person through galias and palias. Both have the same 16-byte length as in
// obj-group and obj-person.
constexpr auto kMemberLayout = qx_layout(kMemberRows);
// Defined the same way as obj-group, with its own three-row layout.
constexpr QxTypeDef qx_objdef_member{
    "obj-member", nullptr, kMemberLayout.size, nullptr, kMemberLayout.fields.data()};

// obj-pb: a phone book.
constexpr QxRow kPbRows[] = {
    {"clientid", TYP_STR, 32},
    {"pbname", TYP_STR, 32},
    {"pbtype", TYP_ENUM},
    {"pbmode", TYP_ENUM},
    {"curper", TYP_LONG},
    {"curgrp", TYP_LONG},
    {"curmem", TYP_LONG},
    {"perflds", TYP_LIST},
    {"grpflds", TYP_LIST},
    {"memflds", TYP_LIST},
};
// The three list rows name no element type. Compose takes each nested type from the stream, and
// the catalogue test fills these rows with obj-text elements.
constexpr auto kPbLayout = qx_layout(kPbRows);
// The curper, curgrp and curmem rows are TYP_LONG, which the catalogue test sets from the text 7.
constexpr QxTypeDef qx_objdef_pb{
    "obj-pb", nullptr, kPbLayout.size, nullptr, kPbLayout.fields.data()};

// obj-pbcom: a phone book command.
constexpr QxRow kPbcomRows[] = {
    {"pbcmd", TYP_ENUM},
    {"clientid", TYP_STR, 32},
    {"pbname", TYP_STR, 32},
    {"pbtype", TYP_ENUM},
    {"pbmode", TYP_ENUM},
    {"pbsort", TYP_ENUM},
    {"pblist", TYP_LIST},
    {"curper", TYP_LONG},
    {"curgrp", TYP_LONG},
    {"curmem", TYP_LONG},
    {"rcmd", TYP_ENUM},
    {"pbmax", TYP_WORD},
    {"pboffset", TYP_WORD},
    {"pbkey", TYP_STR, 64},
    {"pbbeg", TYP_STR, 64},
    {"pbend", TYP_STR, 64},
    {"galias", TYP_STR, 16},
    {"objptr", TYP_OBJ},
};
// pblist and objptr both name no element type, so any registered type may appear in them, read by
// the type name carried in the pair.
constexpr auto kPbcomLayout = qx_layout(kPbcomRows);
// Has no hooks, so composing a command fills it through the generic walk alone.
constexpr QxTypeDef qx_objdef_pbcom{
    "obj-pbcom", nullptr, kPbcomLayout.size, nullptr, kPbcomLayout.fields.data()};
