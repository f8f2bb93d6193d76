// The command handlers of the command table not declared by a family header
// of their own (cmd_state.h, cmd_device.h, ...), one per command word. Each takes
// the whole argument vector and returns the exit status (0 or 1); voptind
// indexes the first argument after the command word when it is called.
#pragma once

// Users
int do_usr_cmd(int argc, char** argv);
int do_lus_cmd(int argc, char** argv);
int do_dus_cmd(int argc, char** argv);

// Configuration
int do_ini_cmd(int argc, char** argv);
int do_ina_cmd(int argc, char** argv);
int do_inc_cmd(int argc, char** argv);
int do_inl_cmd(int argc, char** argv);
int do_inx_cmd(int argc, char** argv);

// Server control, port and version
int do_srv_cmd(int argc, char** argv);
int do_prt_cmd(int argc, char** argv);
int do_ver_cmd(int argc, char** argv);

// Jobs, logs and databases
int do_log_cmd(int argc, char** argv);
int do_job_cmd(int argc, char** argv);
int do_dbs_cmd(int argc, char** argv);

// Dial strings, LCR and cron
int do_dia_cmd(int argc, char** argv);
int do_lcr_cmd(int argc, char** argv);
int do_crn_cmd(int argc, char** argv);

// Archive and FTP
int do_arc_cmd(int argc, char** argv);
int do_ftp_cmd(int argc, char** argv);

// Directories, delegates, companies and cover pages
int do_dir_cmd(int argc, char** argv);
int do_dlg_cmd(int argc, char** argv);
int do_cpy_cmd(int argc, char** argv);
int do_cvr_cmd(int argc, char** argv);

// Files, folders, images and resources
int do_res_cmd(int argc, char** argv);
int do_fil_cmd(int argc, char** argv);
int do_fld_cmd(int argc, char** argv);
int do_img_cmd(int argc, char** argv);

// Phone books
int do_pbs_cmd(int argc, char** argv);
