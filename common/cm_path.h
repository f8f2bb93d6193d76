// The directory layout of the fax server's installation.
//
// Every program of the product finds its files through these functions, so
// that the layout is fixed in one place. Each returns the path built with "/"
// separators (one separator between parts whatever the bases end in).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Paths under the installation directory I.
std::string cm_path_spool_dir(std::string_view telqdir);       // I/spool
std::string cm_path_lib_dir(std::string_view telqdir);         // I/lib
std::string cm_path_bin_dir(std::string_view telqdir);         // I/bin
std::string cm_path_lbin_dir(std::string_view telqdir);        // I/lbin
std::string cm_path_faxq_dir(std::string_view telqdir);        // I/faxq
std::string cm_path_autosend_dir(std::string_view telqdir);    // I/autosend
std::string cm_path_zemnet_dir(std::string_view telqdir);      // I/zemnet
std::string cm_path_company_dir(std::string_view telqdir);     // I/company
std::string cm_path_routes_file(std::string_view telqdir);     // I/faxq/.routes
std::string cm_path_autofail_dir(std::string_view telqdir);    // I/autosend/failed
std::string cm_path_autotypes_dir(std::string_view telqdir);   // I/lib/autotypes
std::string cm_path_covers_dir(std::string_view telqdir);      // I/lib/covers
std::string cm_path_groups_dir(std::string_view telqdir);      // I/lib/groups
std::string cm_path_images_dir(std::string_view telqdir);      // I/lib/images
std::string cm_path_attach_dir(std::string_view telqdir);      // I/lib/attach
std::string cm_path_fims_dir(std::string_view telqdir);        // I/lib/fims
std::string cm_path_fonts_dir(std::string_view telqdir);       // I/lib/fonts
std::string cm_path_forms_dir(std::string_view telqdir);       // I/lib/forms
std::string cm_path_templates_dir(std::string_view telqdir);   // I/lib/templates
std::string cm_path_enp_dir(std::string_view telqdir);         // I/lib/enp
std::string cm_path_fxpcl_dir(std::string_view telqdir);       // I/lib/fxpcl
std::string cm_path_fxscript_dir(std::string_view telqdir);    // I/lib/fxscript
std::string cm_path_help_dir(std::string_view telqdir);        // I/lib/help
std::string cm_path_faxtcl_dir(std::string_view telqdir);      // I/lib/faxtcl
std::string cm_path_sysini_file(std::string_view telqdir);     // I/lib/zemsrv.ini
std::string cm_path_usrini_file(std::string_view telqdir);     // I/lib/telqor.ini
std::string cm_path_retry_file(std::string_view telqdir);      // I/lib/retrys.lst
std::string cm_path_crontab_file(std::string_view telqdir);    // I/lib/crontab.lst
std::string cm_path_prtlist_file(std::string_view telqdir);    // I/lib/printers.lst
std::string cm_path_maillist_file(std::string_view telqdir);   // I/lib/mailers.lst
std::string cm_path_dialcode_file(std::string_view telqdir);   // I/lib/dialcode.lst
std::string cm_path_dialcvt_file(std::string_view telqdir);    // I/lib/dialcvt.lst
std::string cm_path_autotypes_file(std::string_view telqdir);  // I/lib/autotypes.lst
std::string cm_path_rejects_file(std::string_view telqdir);    // I/lib/rejects.lst
std::string cm_path_netaccess_file(std::string_view telqdir);  // I/lib/netaccess.ini
std::string cm_path_archsnd_dir(std::string_view telqdir);     // I/spool/archive/sent
std::string cm_path_archrcv_dir(std::string_view telqdir);     // I/spool/archive/rcvd
std::string cm_path_archdbs_dir(std::string_view telqdir);     // I/spool/archive/dbs
std::string cm_path_dbs_dir(std::string_view telqdir);         // I/spool/dbs
std::string cm_path_expired_dir(std::string_view telqdir);     // I/spool/expired
std::string cm_path_infax_dir(std::string_view telqdir);       // I/spool/in
std::string cm_path_logs_dir(std::string_view telqdir);        // I/spool/logs
std::string cm_path_fifo_dir(std::string_view telqdir);        // I/spool/fifos
std::string cm_path_temp_dir(std::string_view telqdir);        // I/spool/temp
std::string cm_path_requests_dir(std::string_view telqdir);    // I/spool/temp as well
std::string cm_path_mail_dir(std::string_view telqdir);        // I/spool/mail
std::string cm_path_netspool_dir(std::string_view telqdir);    // I/zemnet/netspool
std::string cm_path_xmlspool_dir(std::string_view telqdir);    // I/zemnet/xmlspool
std::string cm_path_clients_dir(std::string_view telqdir);     // I/zemnet/clients
std::string cm_path_clients_file(std::string_view telqdir);    // I/zemnet/clients/clients.lst
std::string cm_path_netqueue_dir(std::string_view telqdir);    // I/zemnet/netspool/queued

// Named pipes in I/spool/fifos.
std::string cm_path_cfifo_file(std::string_view telqdir);  // cfifo
std::string cm_path_rfifo_file(std::string_view telqdir);  // rfifo
std::string cm_path_gfifo_file(std::string_view telqdir);  // gfifo
std::string cm_path_efifo_file(std::string_view telqdir);  // efifo
std::string cm_path_mfifo_file(std::string_view telqdir);  // mfifo
std::string cm_path_tfifo_file(std::string_view telqdir);  // tfifo
std::string cm_path_qfifo_file(std::string_view telqdir);  // qfifo
std::string cm_path_pfifo_file(std::string_view telqdir);  // pfifo
std::string cm_path_xfifo_file(std::string_view telqdir);  // xfifo
std::string cm_path_dfifo_file(std::string_view telqdir, int n);  // fim%02d, one per device
std::string cm_path_ufifo_file(std::string_view telqdir, int n);  // dmn%02d

// The directory of user id U: I/faxq/U for a plain id; for an id of a user
// part V and a company part K separated by the first "/", I/company/K/faxq/V.
// Empty when the id is empty, longer than 31 characters, or would lead out
// of its directory (a part that is empty, "." or "..", or holds a further
// "/" or a "\").
std::string cm_path_user_dir(std::string_view telqdir, std::string_view userid);

// Below the user directory D (empty when cm_path_user_dir is).
std::string cm_path_uarc_dir(std::string_view telqdir, std::string_view userid);     // D/archive
std::string cm_path_uopt_dir(std::string_view telqdir, std::string_view userid);     // D/options
std::string cm_path_uimg_dir(std::string_view telqdir, std::string_view userid);     // D/images
std::string cm_path_uatt_dir(std::string_view telqdir, std::string_view userid);     // D/attach
std::string cm_path_ufrm_dir(std::string_view telqdir, std::string_view userid);     // D/forms
std::string cm_path_ucvr_dir(std::string_view telqdir, std::string_view userid);     // D/covers
std::string cm_path_ugrp_dir(std::string_view telqdir, std::string_view userid);     // D/groups
std::string cm_path_events_file(std::string_view telqdir, std::string_view userid);  // D/.events
std::string cm_path_faxes_file(std::string_view telqdir, std::string_view userid);   // D/.faxes

// Below a directory H of the caller's choice; for cm_path_uini_file the
// program passes the caller's private directory (Kut_get_homedir).
std::string cm_path_uini_file(std::string_view homedir);      // H/telqor.ini
std::string cm_path_harc_dir(std::string_view homedir);       // H/archive
std::string cm_path_hatt_dir(std::string_view homedir);       // H/attach
std::string cm_path_filelist_file(std::string_view homedir);  // H/files.lst
std::string cm_path_fldrlist_file(std::string_view homedir);  // H/folders.lst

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
std::string cm_path_archive_dir(std::string_view telqdir, std::string_view homedir,
                                std::string_view userid, int32_t type);
