#include "admin/command_table.h"

#include "admin/cmd_class.h"
#include "admin/cmd_device.h"
#include "admin/cmd_list.h"
#include "admin/cmd_state.h"
#include "admin/handlers.h"

// Hidden rows are complete commands; the flag only keeps them out of the
// ordinary help listing. The inner runs of blanks line the verbs up.
const AdmCommand adm_cmd_table[] = {
    {"enable",       do_ena_cmd, 0, "enable  a device"},
    {"disable",      do_dis_cmd, 0, "disable a device"},
    {"accept",       do_acc_cmd, 0, "set a dest to accept"},
    {"reject",       do_rej_cmd, 0, "set a dest to reject"},
    {"recv",         do_rcv_cmd, 0, "set a device to receive"},
    {"norecv",       do_nrv_cmd, 0, "set a device to not receive"},
    {"send",         do_snd_cmd, 0, "set a device to send"},
    {"nosend",       do_nsd_cmd, 0, "set a device to not send"},
    {"default",      do_def_cmd, 0, "set a dest as the default"},
    {"device",       do_dev_cmd, 0, "add/upd/del/list a device"},
    {"add-device",   do_adv_cmd, 1, "add    a device"},
    {"upd-device",   do_udv_cmd, 1, "update a device"},
    {"del-device",   do_xdv_cmd, 1, "delete a device"},
    {"list-device",  do_ldv_cmd, 1, "list   a device"},
    {"class",        do_cls_cmd, 0, "add/upd/del/list a class"},
    {"upd-class",    do_ucl_cmd, 1, "update a class"},
    {"del-class",    do_xcl_cmd, 1, "delete a class"},
    {"list-class",   do_lcl_cmd, 1, "list   a class"},
    {"user",         do_usr_cmd, 0, "add/upd/del/list a user"},
    {"list-user",    do_lus_cmd, 1, "list   a user"},
    {"del-user",     do_dus_cmd, 1, "delete a user"},
    {"listfims",     do_fim_cmd, 0, "list all FIMS"},
    {"list",         do_lis_cmd, 0, "list all devices & classes"},
    {"port",         do_prt_cmd, 0, "port query cmds"},
    {"config",       do_ini_cmd, 0, "set/list/delete a config entry"},
    {"add-config",   do_ina_cmd, 1, "add    a config entry"},
    {"check-config", do_inc_cmd, 1, "add    a config entry if empty"},
    {"list-config",  do_inl_cmd, 1, "list   a config entry"},
    {"del-config",   do_inx_cmd, 1, "delete a config entry"},
    {"server",       do_srv_cmd, 0, "server control"},
    {"log",          do_log_cmd, 1, "process log files"},
    {"job",          do_job_cmd, 1, "job control"},
    {"dbs",          do_dbs_cmd, 0, "database services"},
    {"dial",         do_dia_cmd, 1, "dialstring services"},
    {"lcr",          do_lcr_cmd, 1, "LCR services"},
    {"resource",     do_res_cmd, 1, "resource services"},
    {"file",         do_fil_cmd, 1, "file services"},
    {"folder",       do_fld_cmd, 1, "folder services"},
    {"image",        do_img_cmd, 1, "image services"},
    {"delegate",     do_dlg_cmd, 0, "delegate services"},
    {"pb",           do_pbs_cmd, 1, "phone-book services"},
    {"cover",        do_cvr_cmd, 1, "coverpage services"},
    {"directory",    do_dir_cmd, 0, "directory services"},
    {"ftp",          do_ftp_cmd, 1, "FTP services"},
    {"company",      do_cpy_cmd, 0, "company services"},
    {"cron",         do_crn_cmd, 0, "crontab processing"},
    {"archive",      do_arc_cmd, 1, "archive processing"},
    {"version",      do_ver_cmd, 0, "display version"},
    {nullptr,        nullptr,    0, nullptr},
};
