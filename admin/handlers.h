// The command handlers of the command table, one per command word. Each takes
// the session and the whole argument vector (voptind indexes the first
// argument after the command word when it is called) and returns the exit
// status (0 or 1).
#pragma once

#include "admin/session.h"

#define ADM_HANDLER(name) int name(const AdmSession& s, int argc, char** argv)

// Destination states
ADM_HANDLER(do_ena_cmd);
ADM_HANDLER(do_dis_cmd);
ADM_HANDLER(do_acc_cmd);
ADM_HANDLER(do_rej_cmd);
ADM_HANDLER(do_rcv_cmd);
ADM_HANDLER(do_nrv_cmd);
ADM_HANDLER(do_snd_cmd);
ADM_HANDLER(do_nsd_cmd);
ADM_HANDLER(do_def_cmd);

// Devices, classes and lists
ADM_HANDLER(do_dev_cmd);
ADM_HANDLER(do_adv_cmd);
ADM_HANDLER(do_udv_cmd);
ADM_HANDLER(do_xdv_cmd);
ADM_HANDLER(do_ldv_cmd);
ADM_HANDLER(do_cls_cmd);
ADM_HANDLER(do_ucl_cmd);
ADM_HANDLER(do_xcl_cmd);
ADM_HANDLER(do_lcl_cmd);
ADM_HANDLER(do_fim_cmd);
ADM_HANDLER(do_lis_cmd);

// Users
ADM_HANDLER(do_usr_cmd);
ADM_HANDLER(do_lus_cmd);
ADM_HANDLER(do_dus_cmd);

// Configuration
ADM_HANDLER(do_ini_cmd);
ADM_HANDLER(do_ina_cmd);
ADM_HANDLER(do_inc_cmd);
ADM_HANDLER(do_inl_cmd);
ADM_HANDLER(do_inx_cmd);

// Server control, port and version
ADM_HANDLER(do_srv_cmd);
ADM_HANDLER(do_prt_cmd);
ADM_HANDLER(do_ver_cmd);

// Jobs, logs and databases
ADM_HANDLER(do_log_cmd);
ADM_HANDLER(do_job_cmd);
ADM_HANDLER(do_dbs_cmd);

// Dial strings, LCR and cron
ADM_HANDLER(do_dia_cmd);
ADM_HANDLER(do_lcr_cmd);
ADM_HANDLER(do_crn_cmd);

// Archive and FTP
ADM_HANDLER(do_arc_cmd);
ADM_HANDLER(do_ftp_cmd);

// Directories, delegates, companies and cover pages
ADM_HANDLER(do_dir_cmd);
ADM_HANDLER(do_dlg_cmd);
ADM_HANDLER(do_cpy_cmd);
ADM_HANDLER(do_cvr_cmd);

// Files, folders, images and resources
ADM_HANDLER(do_res_cmd);
ADM_HANDLER(do_fil_cmd);
ADM_HANDLER(do_fld_cmd);
ADM_HANDLER(do_img_cmd);

// Phone books
ADM_HANDLER(do_pbs_cmd);
