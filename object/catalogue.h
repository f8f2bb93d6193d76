// The type descriptors of the object catalogue, one per object type.
//
// qx_objs (qx_def.h) lists them in lookup order; code that needs one type
// directly may refer to its descriptor by name.
#pragma once

#include "object/qx_def.h"

// Being declared extern here gives the constexpr descriptors defined in the catalogue sources
// external linkage, because those sources include this header. Without it, a namespace-scope
// constexpr variable has internal linkage and no other file could name these descriptors.
extern const QxTypeDef qx_objdef_archive;
extern const QxTypeDef qx_objdef_bitmap;
extern const QxTypeDef qx_objdef_class;
extern const QxTypeDef qx_objdef_connect;
extern const QxTypeDef qx_objdef_contxt;
extern const QxTypeDef qx_objdef_cover;
extern const QxTypeDef qx_objdef_cron;
extern const QxTypeDef qx_objdef_ctag;
extern const QxTypeDef qx_objdef_cvrinfo;
extern const QxTypeDef qx_objdef_cvrtag;
extern const QxTypeDef qx_objdef_datasource;
extern const QxTypeDef qx_objdef_dblk;
extern const QxTypeDef qx_objdef_dbfld;
extern const QxTypeDef qx_objdef_dbidx;
extern const QxTypeDef qx_objdef_db;
extern const QxTypeDef qx_objdef_dest;
extern const QxTypeDef qx_objdef_dslookup;
extern const QxTypeDef qx_objdef_dstat;
// obj-env carries the alias fax-envelope and the hooks qx_hooks_env, and most of its rows are
// wrapped in hooked().
extern const QxTypeDef qx_objdef_env;
extern const QxTypeDef qx_objdef_faxhdr;
extern const QxTypeDef qx_objdef_faxinfo;
extern const QxTypeDef qx_objdef_faxreq;
extern const QxTypeDef qx_objdef_fblk;
extern const QxTypeDef qx_objdef_fifo;
// obj-file answers to the aliases file and overlay, and is the element type of most file lists in
// the fax types.
extern const QxTypeDef qx_objdef_file;
extern const QxTypeDef qx_objdef_fileno;
extern const QxTypeDef qx_objdef_fim;
extern const QxTypeDef qx_objdef_fimjob;
extern const QxTypeDef qx_objdef_folder;
extern const QxTypeDef qx_objdef_ini;
// obj-list is the node type of bags; its single objptr row is laid out over the node's item slot.
extern const QxTypeDef qx_objdef_list;
extern const QxTypeDef qx_objdef_log;
extern const QxTypeDef qx_objdef_monitor;
extern const QxTypeDef qx_objdef_localtag;
extern const QxTypeDef qx_objdef_mspec;
extern const QxTypeDef qx_objdef_nblk;
extern const QxTypeDef qx_objdef_param;
extern const QxTypeDef qx_objdef_pathmap;
extern const QxTypeDef qx_objdef_pinfo;
extern const QxTypeDef qx_objdef_pnum;
extern const QxTypeDef qx_objdef_rect;
extern const QxTypeDef qx_objdef_reqadm;
extern const QxTypeDef qx_objdef_reqid;
extern const QxTypeDef qx_objdef_reqlst;
extern const QxTypeDef qx_objdef_requpd;
extern const QxTypeDef qx_objdef_requpl;
extern const QxTypeDef qx_objdef_resource;
extern const QxTypeDef qx_objdef_qstat;
extern const QxTypeDef qx_objdef_srvi;
extern const QxTypeDef qx_objdef_state;
extern const QxTypeDef qx_objdef_status;
extern const QxTypeDef qx_objdef_taginfo;
extern const QxTypeDef qx_objdef_text;
extern const QxTypeDef qx_objdef_thumb;
extern const QxTypeDef qx_objdef_user;
extern const QxTypeDef qx_objdef_usralt;
extern const QxTypeDef qx_objdef_company;
extern const QxTypeDef qx_objdef_person;
extern const QxTypeDef qx_objdef_group;
extern const QxTypeDef qx_objdef_member;
extern const QxTypeDef qx_objdef_pb;
extern const QxTypeDef qx_objdef_pbcom;
// obj-cmdrsp is the envelope type whose clientid and objptr rows the cached accessors can reach.
extern const QxTypeDef qx_objdef_cmdrsp;
extern const QxTypeDef qx_objdef_modify;
extern const QxTypeDef qx_objdef_msginfo;
extern const QxTypeDef qx_objdef_reqcd;
extern const QxTypeDef qx_objdef_reqimg;
extern const QxTypeDef qx_objdef_reqprt;
extern const QxTypeDef qx_objdef_reqstat;
extern const QxTypeDef qx_objdef_reqsto;
extern const QxTypeDef qx_objdef_route;
