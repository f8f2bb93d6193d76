// Object types of databases and disk usage listings.
//
// Each type is a table of rows in wire order; qx_layout() places the fields.

#include "object/catalogue.h"
#include "object/catalogue_rows.h"

// obj-dblk: a directory of a disk usage listing.
constexpr QxRow kDblkRows[] = {
    {"pathname", TYP_STR, 256},
    {"depth", TYP_WORD},
    {"dblkflgs", TYP_WORD},
    {"fblks", TYP_LIST},
    {"owner", TYP_STR, 32},
    {"group", TYP_STR, 32},
    {"ftype", TYP_WORD},
    {"perms", TYP_WORD},
    {"numbytes", TYP_LONG},
    {"numblks", TYP_LONG},
    {"ctime", TYP_TIME},
    {"atime", TYP_TIME},
    {"mtime", TYP_TIME},
    {"numfiles", TYP_WORD},
    {"totbytes", TYP_LONG},
    {"totblks", TYP_LONG},
};
constexpr auto kDblkLayout = qx_layout(kDblkRows);
constexpr QxTypeDef qx_objdef_dblk{
    "obj-dblk", nullptr, kDblkLayout.size, nullptr, kDblkLayout.fields.data()};

// obj-dbfld: one field of a database record, or one output field.
constexpr QxRow kDbfldRows[] = {
    {"tgfield", TYP_STR, 32},
    {"tgname", TYP_STR, 32},
    {"tgdesc", TYP_STR, 64},
    {"tgdflt", TYP_STR, 256},
    {"tgtype", TYP_ENUM},
    {"tglen", TYP_WORD},
    {"tgoffset", TYP_WORD},
};
constexpr auto kDbfldLayout = qx_layout(kDbfldRows);
constexpr QxTypeDef qx_objdef_dbfld{
    "obj-dbfld", nullptr, kDbfldLayout.size, nullptr, kDbfldLayout.fields.data()};

// obj-dbidx: one index of a database.
constexpr QxRow kDbidxRows[] = {
    {"idxuniq", TYP_BOOL},
    {"idxnum", TYP_WORD},
    {"idxlist", TYP_LIST, 0, "obj-dbfld"},
};
constexpr auto kDbidxLayout = qx_layout(kDbidxRows);
constexpr QxTypeDef qx_objdef_dbidx{
    "obj-dbidx", nullptr, kDbidxLayout.size, nullptr, kDbidxLayout.fields.data()};

// obj-db: a database and its field and index lists.
constexpr QxRow kDbRows[] = {
    {"dbname", TYP_STR, 128},
    {"dbdir", TYP_STR, 256},
    {"dbmode", TYP_ENUM},
    {"dbcurr", TYP_LONG},
    {"dbreclen", TYP_WORD},
    {"dbnuminds", TYP_WORD},
    {"dbflds", TYP_LIST},
    {"dbidxs", TYP_LIST},
};
constexpr auto kDbLayout = qx_layout(kDbRows);
constexpr QxTypeDef qx_objdef_db{
    "obj-db", nullptr, kDbLayout.size, nullptr, kDbLayout.fields.data()};

// obj-fblk: a file of a disk usage listing.
constexpr QxRow kFblkRows[] = {
    {"filename", TYP_STR, 128},
    {"linkname", TYP_STR, 256},
    {"owner", TYP_STR, 32},
    {"group", TYP_STR, 32},
    {"ftype", TYP_WORD},
    {"perms", TYP_WORD},
    {"numbytes", TYP_LONG},
    {"numblks", TYP_LONG},
    {"ctime", TYP_TIME},
    {"atime", TYP_TIME},
    {"mtime", TYP_TIME},
};
constexpr auto kFblkLayout = qx_layout(kFblkRows);
constexpr QxTypeDef qx_objdef_fblk{
    "obj-fblk", nullptr, kFblkLayout.size, nullptr, kFblkLayout.fields.data()};

// obj-nblk: the root of a disk usage listing.
constexpr QxRow kNblkRows[] = {
    {"pathname", TYP_STR, 256},
    {"dblks", TYP_LIST},
    {"numdirs", TYP_WORD},
    {"numfiles", TYP_WORD},
    {"totbytes", TYP_LONG},
    {"totblks", TYP_LONG},
    {"fstype", TYP_WORD},
    {"fsmnt", TYP_STR, 256},
    {"fsblks", TYP_LONG},
    {"fsfree", TYP_LONG},
    {"fspct", TYP_WORD},
    {"sort", TYP_WORD},
    {"logtime", TYP_TIME},
};
constexpr auto kNblkLayout = qx_layout(kNblkRows);
constexpr QxTypeDef qx_objdef_nblk{
    "obj-nblk", nullptr, kNblkLayout.size, nullptr, kNblkLayout.fields.data()};
