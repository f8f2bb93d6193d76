// Named constants for the values of the enumeration table (enum_table.cc),
// one per name, so that code says kQueDevice rather than 3585. The
// administration command codes have their own header (object/adm_codes.h).
// enum_values_test.cc holds every constant against its name in the table.
#pragma once

#include <cstdint>

// Server lists by kind; the LCR ones also name LCR list types (0x100).
inline constexpr int32_t kEnmResourceType      = 256;  // enm-resource-type
inline constexpr int32_t kLstFiletypes         = 257;  // lst-filetypes
inline constexpr int32_t kLstCluster           = 258;  // lst-cluster
inline constexpr int32_t kLstPglengths         = 259;  // lst-pglengths
inline constexpr int32_t kLstPriorities        = 260;  // lst-priorities
inline constexpr int32_t kLstResolutions       = 261;  // lst-resolutions
inline constexpr int32_t kLstCovers            = 264;  // lst-covers
inline constexpr int32_t kLstQueues            = 265;  // lst-queues
inline constexpr int32_t kLstGroups            = 266;  // lst-groups
inline constexpr int32_t kLstPrinters          = 267;  // lst-printers
inline constexpr int32_t kLstRetries           = 268;  // lst-retries
inline constexpr int32_t kLstTnps              = 269;  // lst-tnps
inline constexpr int32_t kLstGnps              = 270;  // lst-gnps
inline constexpr int32_t kLstLnps              = 271;  // lst-lnps
inline constexpr int32_t kLstRnps              = 272;  // lst-rnps
inline constexpr int32_t kLstFolders           = 274;  // lst-folders
inline constexpr int32_t kLstForms             = 275;  // lst-forms
inline constexpr int32_t kLstSrvfiles          = 276;  // lst-srvfiles
inline constexpr int32_t kLstImages            = 277;  // lst-images
inline constexpr int32_t kLstPsfonts           = 280;  // lst-psfonts
inline constexpr int32_t kLstPclfonts          = 281;  // lst-pclfonts
inline constexpr int32_t kLstCompanies         = 282;  // lst-companies
inline constexpr int32_t kLstAlltnps           = 283;  // lst-alltnps
inline constexpr int32_t kLstAllgnps           = 284;  // lst-allgnps
inline constexpr int32_t kLstAlllnps           = 285;  // lst-alllnps
inline constexpr int32_t kLstAllrnps           = 286;  // lst-allrnps
inline constexpr int32_t kLstDevrules          = 287;  // lst-devrules
inline constexpr int32_t kLstLcrrules          = 288;  // lst-lcrrules
inline constexpr int32_t kLstLcrhosts          = 289;  // lst-lcrhosts
inline constexpr int32_t kLstDialcodes         = 290;  // lst-dialcodes
inline constexpr int32_t kLstLcrroute          = 291;  // lst-lcrroute
inline constexpr int32_t kLstSysenps           = 292;  // lst-sysenps
inline constexpr int32_t kLstTemplates         = 293;  // lst-templates
inline constexpr int32_t kLstDbs               = 295;  // lst-dbs
inline constexpr int32_t kLstExt               = 296;  // lst-ext

// Further server lists: faxes, routes, cover tags and log files (0x200).
inline constexpr int32_t kEnmOtherResType      = 512;  // enm-other-res-type
inline constexpr int32_t kLstFaxfiles          = 514;  // lst-faxfiles
inline constexpr int32_t kLstRoutes            = 517;  // lst-routes
inline constexpr int32_t kLstEnvtags           = 524;  // lst-envtags
inline constexpr int32_t kLstArcfiles          = 525;  // lst-arcfiles
inline constexpr int32_t kLstLogfiles          = 526;  // lst-logfiles

// Field type codes of the field tables.
inline constexpr int32_t kEnmFieldCode         = 768;  // enm-field-code
inline constexpr int32_t kTypStr               = 769;  // typ-str
inline constexpr int32_t kTypPath              = 770;  // typ-path
inline constexpr int32_t kTypEnum              = 771;  // typ-enum
inline constexpr int32_t kTypWord              = 772;  // typ-word
inline constexpr int32_t kTypLong              = 773;  // typ-long
inline constexpr int32_t kTypBool              = 774;  // typ-bool
inline constexpr int32_t kTypTime              = 775;  // typ-time
inline constexpr int32_t kTypDdat              = 776;  // typ-ddat
inline constexpr int32_t kTypSdat              = 777;  // typ-sdat
inline constexpr int32_t kTypList              = 778;  // typ-list
inline constexpr int32_t kTypObj               = 779;  // typ-obj
inline constexpr int32_t kTypLit               = 780;  // typ-lit

// Kinds of fax request (0x500).
inline constexpr int32_t kEnmRequestType       = 1280;  // enm-request-type
inline constexpr int32_t kReqRegular           = 1281;  // req-regular
inline constexpr int32_t kReqExp               = 1282;  // req-exp
inline constexpr int32_t kReqGroup             = 1283;  // req-group
inline constexpr int32_t kReqRecv              = 1284;  // req-recv
inline constexpr int32_t kReqRecov             = 1285;  // req-recov
inline constexpr int32_t kReqUsr               = 1286;  // req-usr

// Commands of the fax client protocol (0x600).
inline constexpr int32_t kEnmCmdType           = 1536;  // enm-cmd-type
inline constexpr int32_t kCmdSendfax           = 1549;  // cmd-sendfax
inline constexpr int32_t kCmdCancel            = 1550;  // cmd-cancel
inline constexpr int32_t kCmdStatlst           = 1577;  // cmd-statlst
inline constexpr int32_t kCmdStatlsts          = 1578;  // cmd-statlsts
inline constexpr int32_t kCmdReslist           = 1580;  // cmd-reslist

// When a user is notified of a sent fax; "none" is a synonym (0x800).
inline constexpr int32_t kEnmNotifyMode        = 2048;  // enm-notify-mode
inline constexpr int32_t kNtyNone              = 2049;  // nty-none
inline constexpr int32_t kNtyFail              = 2051;  // nty-fail

// Kinds of user account (0xd00).
inline constexpr int32_t kEnmUserType          = 3328;  // enm-user-type
inline constexpr int32_t kUsrInd               = 3329;  // usr-ind
inline constexpr int32_t kUsrDept              = 3330;  // usr-dept
inline constexpr int32_t kUsrSystem            = 3331;  // usr-system

// Kinds of queue: a single device or a class of devices (0xe00).
inline constexpr int32_t kEnmQueueType         = 3584;  // enm-queue-type
inline constexpr int32_t kQueDevice            = 3585;  // que-device
inline constexpr int32_t kQueClass             = 3586;  // que-class

// Modes of a user: ordinary user or administrator (0xf00).
inline constexpr int32_t kEnmUserMode          = 3840;  // enm-user-mode
inline constexpr int32_t kUsrReg               = 3841;  // usr-reg
inline constexpr int32_t kUsrAdmin             = 3842;  // usr-admin

// States of a logged request (0x1000).
inline constexpr int32_t kEnmActionCode        = 4096;  // enm-action-code
inline constexpr int32_t kActExpired           = 4099;  // act-expired

// Kinds of phone book (0x1100).
inline constexpr int32_t kEnmPbtype            = 4352;  // enm-pbtype
inline constexpr int32_t kPbtExt               = 4356;  // pbt-ext

// Open modes of a phone book (0x1200).
inline constexpr int32_t kEnmPbMode            = 4608;  // enm-pb-mode
inline constexpr int32_t kPbmRead              = 4609;  // pbm-read
inline constexpr int32_t kPbmWrite             = 4610;  // pbm-write

// Sort orders of a phone book listing (0x1300).
inline constexpr int32_t kEnmPbSort            = 4864;  // enm-pb-sort
inline constexpr int32_t kPbsUnsorted          = 4865;  // pbs-unsorted
inline constexpr int32_t kPbsAlias             = 4866;  // pbs-alias
inline constexpr int32_t kPbsLname             = 4867;  // pbs-lname
inline constexpr int32_t kPbsFname             = 4868;  // pbs-fname
inline constexpr int32_t kPbsCompany           = 4869;  // pbs-company

// Record commands: where a database read starts (0x1400).
inline constexpr int32_t kEnmDbReadCmd         = 5120;  // enm-db-read-cmd
inline constexpr int32_t kPbcNext              = 5121;  // pbc-next
inline constexpr int32_t kPbcPrev              = 5122;  // pbc-prev
inline constexpr int32_t kPbcFirst             = 5123;  // pbc-first
inline constexpr int32_t kPbcLast              = 5124;  // pbc-last
inline constexpr int32_t kPbcAlias             = 5125;  // pbc-alias
inline constexpr int32_t kPbcEqual             = 5126;  // pbc-equal
inline constexpr int32_t kPbcGteq              = 5127;  // pbc-gteq

// Phone book actions (0x1500).
inline constexpr int32_t kEnmPbOpCmdType       = 5376;  // enm-pb-op-cmd-type
inline constexpr int32_t kPbcCreate            = 5377;  // pbc-create
inline constexpr int32_t kPbcDelete            = 5378;  // pbc-delete
inline constexpr int32_t kPbcOpen              = 5379;  // pbc-open
inline constexpr int32_t kPbcClose             = 5380;  // pbc-close
inline constexpr int32_t kPbcCntper            = 5381;  // pbc-cntper
inline constexpr int32_t kPbcCntgrp            = 5382;  // pbc-cntgrp
inline constexpr int32_t kPbcFldinf            = 5383;  // pbc-fldinf
inline constexpr int32_t kPbcPeradd            = 5384;  // pbc-peradd
inline constexpr int32_t kPbcPerupd            = 5385;  // pbc-perupd
inline constexpr int32_t kPbcPerdel            = 5386;  // pbc-perdel
inline constexpr int32_t kPbcPerget            = 5387;  // pbc-perget
inline constexpr int32_t kPbcPerpos            = 5388;  // pbc-perpos
inline constexpr int32_t kPbcGrpadd            = 5389;  // pbc-grpadd
inline constexpr int32_t kPbcGrpupd            = 5390;  // pbc-grpupd
inline constexpr int32_t kPbcGrpdel            = 5391;  // pbc-grpdel
inline constexpr int32_t kPbcGrpget            = 5392;  // pbc-grpget
inline constexpr int32_t kPbcMemadd            = 5393;  // pbc-memadd
inline constexpr int32_t kPbcMemdel            = 5394;  // pbc-memdel
inline constexpr int32_t kPbcMemget            = 5395;  // pbc-memget
inline constexpr int32_t kPbcMemgbg            = 5396;  // pbc-memgbg
inline constexpr int32_t kPbcMemgbp            = 5397;  // pbc-memgbp
inline constexpr int32_t kPbcLstper            = 5398;  // pbc-lstper
inline constexpr int32_t kPbcLstgrp            = 5399;  // pbc-lstgrp

// Comparison operators of filter tags (0x1600).
inline constexpr int32_t kEnmTagCmpOp          = 5632;  // enm-tag-cmp-op
inline constexpr int32_t kCmpEq                = 5633;  // cmp-eq
inline constexpr int32_t kCmpNe                = 5634;  // cmp-ne
inline constexpr int32_t kCmpGt                = 5635;  // cmp-gt
inline constexpr int32_t kCmpLt                = 5636;  // cmp-lt
inline constexpr int32_t kCmpGe                = 5637;  // cmp-ge
inline constexpr int32_t kCmpLe                = 5638;  // cmp-le
inline constexpr int32_t kCmpSs                = 5639;  // cmp-ss

// Folder types: the file areas of the server, of a user and of the client (0x1700).
inline constexpr int32_t kEnmFldType           = 5888;  // enm-fld-type
inline constexpr int32_t kFldSrvovl            = 5889;  // fld-srvovl
inline constexpr int32_t kFldUsrovl            = 5890;  // fld-usrovl
inline constexpr int32_t kFldSrvatt            = 5891;  // fld-srvatt
inline constexpr int32_t kFldLclatt            = 5892;  // fld-lclatt
inline constexpr int32_t kFldUsratt            = 5893;  // fld-usratt
inline constexpr int32_t kFldLclarc            = 5894;  // fld-lclarc
inline constexpr int32_t kFldUsrarc            = 5895;  // fld-usrarc
inline constexpr int32_t kFldSrvimg            = 5896;  // fld-srvimg
inline constexpr int32_t kFldUsrimg            = 5897;  // fld-usrimg

// Commands of the administration protocol (0x1800).
inline constexpr int32_t kEnmAdminCmdType      = 6144;  // enm-admin-cmd-type

// How a user inherits the settings of its profile (0x1900).
inline constexpr int32_t kEnmInhMode           = 6400;  // enm-inh-mode
inline constexpr int32_t kInhNone              = 6401;  // inh-none
inline constexpr int32_t kInhDynamic           = 6402;  // inh-dynamic
inline constexpr int32_t kInhStatic            = 6403;  // inh-static

// Formats of faxes sent by mail; "norm" is a synonym (0x1a00).
inline constexpr int32_t kEnmMailFormat        = 6656;  // enm-mail-format
inline constexpr int32_t kFmtNorm              = 6657;  // fmt-norm

// Kinds of external directory (0x1c00).
inline constexpr int32_t kEnmDirType           = 7168;  // enm-dir-type
inline constexpr int32_t kLdap                 = 7169;  // ldap
inline constexpr int32_t kSync                 = 7170;  // sync
inline constexpr int32_t kDb                   = 7171;  // db

// Modes of a device: master or slave of another destination (0x1f00).
inline constexpr int32_t kEnmDevMode           = 7936;  // enm-dev-mode
inline constexpr int32_t kDvmMaster            = 7938;  // dvm-master
inline constexpr int32_t kDvmSlave             = 7939;  // dvm-slave
