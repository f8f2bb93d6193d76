// The directory layout of the fax server's installation.
//
// Every program of the product finds its files through these functions, so
// that the layout is fixed in one place. Each returns the path built with "/"
// separators (one separator between parts whatever the bases end in).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cm_text.h"

// Paths under the installation directory I.
std::string cm_path_spool_dir(CmText telqdir);       // I/spool
std::string cm_path_lib_dir(CmText telqdir);         // I/lib
std::string cm_path_bin_dir(CmText telqdir);         // I/bin
std::string cm_path_lbin_dir(CmText telqdir);        // I/lbin
std::string cm_path_faxq_dir(CmText telqdir);        // I/faxq
std::string cm_path_autosend_dir(CmText telqdir);    // I/autosend
std::string cm_path_zemnet_dir(CmText telqdir);      // I/zemnet
std::string cm_path_company_dir(CmText telqdir);     // I/company
std::string cm_path_routes_file(CmText telqdir);     // I/faxq/.routes
std::string cm_path_autofail_dir(CmText telqdir);    // I/autosend/failed
std::string cm_path_autotypes_dir(CmText telqdir);   // I/lib/autotypes
std::string cm_path_covers_dir(CmText telqdir);      // I/lib/covers
std::string cm_path_groups_dir(CmText telqdir);      // I/lib/groups
std::string cm_path_images_dir(CmText telqdir);      // I/lib/images
std::string cm_path_attach_dir(CmText telqdir);      // I/lib/attach
std::string cm_path_fims_dir(CmText telqdir);        // I/lib/fims
std::string cm_path_fonts_dir(CmText telqdir);       // I/lib/fonts
std::string cm_path_forms_dir(CmText telqdir);       // I/lib/forms
std::string cm_path_templates_dir(CmText telqdir);   // I/lib/templates
std::string cm_path_enp_dir(CmText telqdir);         // I/lib/enp
std::string cm_path_fxpcl_dir(CmText telqdir);       // I/lib/fxpcl
std::string cm_path_fxscript_dir(CmText telqdir);    // I/lib/fxscript
std::string cm_path_help_dir(CmText telqdir);        // I/lib/help
std::string cm_path_faxtcl_dir(CmText telqdir);      // I/lib/faxtcl
std::string cm_path_sysini_file(CmText telqdir);     // I/lib/zemsrv.ini
std::string cm_path_usrini_file(CmText telqdir);     // I/lib/telqor.ini
std::string cm_path_retry_file(CmText telqdir);      // I/lib/retrys.lst
std::string cm_path_crontab_file(CmText telqdir);    // I/lib/crontab.lst
std::string cm_path_prtlist_file(CmText telqdir);    // I/lib/printers.lst
std::string cm_path_maillist_file(CmText telqdir);   // I/lib/mailers.lst
std::string cm_path_dialcode_file(CmText telqdir);   // I/lib/dialcode.lst
std::string cm_path_dialcvt_file(CmText telqdir);    // I/lib/dialcvt.lst
std::string cm_path_autotypes_file(CmText telqdir);  // I/lib/autotypes.lst
std::string cm_path_rejects_file(CmText telqdir);    // I/lib/rejects.lst
std::string cm_path_netaccess_file(CmText telqdir);  // I/lib/netaccess.ini
std::string cm_path_archsnd_dir(CmText telqdir);     // I/spool/archive/sent
std::string cm_path_archrcv_dir(CmText telqdir);     // I/spool/archive/rcvd
std::string cm_path_archdbs_dir(CmText telqdir);     // I/spool/archive/dbs
std::string cm_path_dbs_dir(CmText telqdir);         // I/spool/dbs
std::string cm_path_expired_dir(CmText telqdir);     // I/spool/expired
std::string cm_path_infax_dir(CmText telqdir);       // I/spool/in
std::string cm_path_logs_dir(CmText telqdir);        // I/spool/logs
std::string cm_path_fifo_dir(CmText telqdir);        // I/spool/fifos
std::string cm_path_temp_dir(CmText telqdir);        // I/spool/temp
std::string cm_path_requests_dir(CmText telqdir);    // I/spool/temp as well
std::string cm_path_mail_dir(CmText telqdir);        // I/spool/mail
std::string cm_path_netspool_dir(CmText telqdir);    // I/zemnet/netspool
std::string cm_path_xmlspool_dir(CmText telqdir);    // I/zemnet/xmlspool
std::string cm_path_clients_dir(CmText telqdir);     // I/zemnet/clients
std::string cm_path_clients_file(CmText telqdir);    // I/zemnet/clients/clients.lst
std::string cm_path_netqueue_dir(CmText telqdir);    // I/zemnet/netspool/queued

// Named pipes in I/spool/fifos.
std::string cm_path_cfifo_file(CmText telqdir);  // cfifo
std::string cm_path_rfifo_file(CmText telqdir);  // rfifo
std::string cm_path_gfifo_file(CmText telqdir);  // gfifo
std::string cm_path_efifo_file(CmText telqdir);  // efifo
std::string cm_path_mfifo_file(CmText telqdir);  // mfifo
std::string cm_path_tfifo_file(CmText telqdir);  // tfifo
std::string cm_path_qfifo_file(CmText telqdir);  // qfifo
std::string cm_path_pfifo_file(CmText telqdir);  // pfifo
std::string cm_path_xfifo_file(CmText telqdir);  // xfifo
std::string cm_path_dfifo_file(CmText telqdir, int n);  // fim%02d, one per device
std::string cm_path_ufifo_file(CmText telqdir, int n);  // dmn%02d

// The directory of user id U: I/faxq/U for a plain id; for an id of a user
// part V and a company part K separated by the first "/", I/company/K/faxq/V.
// Empty when the id is empty, longer than 31 characters, or would lead out
// of its directory (a part that is empty, "." or "..", or holds a further
// "/" or a "\").
std::string cm_path_user_dir(CmText telqdir, CmText userid);

// Below the user directory D (empty when cm_path_user_dir is).
std::string cm_path_uarc_dir(CmText telqdir, CmText userid);     // D/archive
std::string cm_path_uopt_dir(CmText telqdir, CmText userid);     // D/options
std::string cm_path_uimg_dir(CmText telqdir, CmText userid);     // D/images
std::string cm_path_uatt_dir(CmText telqdir, CmText userid);     // D/attach
std::string cm_path_ufrm_dir(CmText telqdir, CmText userid);     // D/forms
std::string cm_path_ucvr_dir(CmText telqdir, CmText userid);     // D/covers
std::string cm_path_ugrp_dir(CmText telqdir, CmText userid);     // D/groups
std::string cm_path_events_file(CmText telqdir, CmText userid);  // D/.events
std::string cm_path_faxes_file(CmText telqdir, CmText userid);   // D/.faxes

// Below a directory H of the caller's choice; for cm_path_uini_file the
// program passes the caller's private directory (Kut_get_homedir).
std::string cm_path_uini_file(CmText homedir);      // H/telqor.ini
std::string cm_path_harc_dir(CmText homedir);       // H/archive
std::string cm_path_hatt_dir(CmText homedir);       // H/attach
std::string cm_path_filelist_file(CmText homedir);  // H/files.lst
std::string cm_path_fldrlist_file(CmText homedir);  // H/folders.lst

// Folder types (enumeration enm-fld-type).
constexpr int32_t CM_FLD_SRVOVL = 5889;  // I/lib/forms
constexpr int32_t CM_FLD_USROVL = 5890;  // user directory/forms
constexpr int32_t CM_FLD_SRVATT = 5891;  // I/lib/attach
constexpr int32_t CM_FLD_LCLATT = 5892;  // H/attach
constexpr int32_t CM_FLD_USRATT = 5893;  // user directory/attach
constexpr int32_t CM_FLD_LCLARC = 5894;  // H/archive
constexpr int32_t CM_FLD_USRARC = 5895;  // user directory/archive
constexpr int32_t CM_FLD_SRVIMG = 5896;  // I/lib/images
constexpr int32_t CM_FLD_USRIMG = 5897;  // user directory/images

// The directory of a folder type. Empty I or H count as absent. Empty when
// the base the type needs is absent (the user-directory types need I and a
// valid user id) or the type is another value.
std::string cm_path_archive_dir(CmText telqdir, CmText homedir,
                                CmText userid, int32_t type);
