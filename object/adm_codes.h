// Command codes of the administration requests (enumeration group
// enm-admin-cmd-type, 0x1800) and the phone-book action codes, one constant
// per operation, in the order of the operation families. Each row names the
// enumeration value that travels on the wire and the operation that sends it.
// The client's operations and the simulated server's handlers both use them,
// so they live here, below both.
#pragma once

#include <cstdint>

// Archive
constexpr int32_t ADM_ARCLST     = 6278;  // adm-arclst      Adm_Archive_List
constexpr int32_t ADM_ARCDEL     = 6279;  // adm-arcdel      Adm_Archive_Delete
constexpr int32_t ADM_ARCRET     = 6281;  // adm-arcret      Adm_Archive_Retrieve

// Configuration
constexpr int32_t ADM_CFGLIST    = 6183;  // adm-cfglist     Adm_Config_List
constexpr int32_t ADM_CFGGET     = 6185;  // adm-cfgget      Adm_Config_Get
constexpr int32_t ADM_CFGSET     = 6186;  // adm-cfgset      Adm_Config_Set
constexpr int32_t ADM_CFGCHECK   = 6187;  // adm-cfgcheck    Adm_Config_Check
constexpr int32_t ADM_CFGDEL     = 6188;  // adm-cfgdel      Adm_Config_Delete
constexpr int32_t ADM_CFGRLD     = 6189;  // adm-cfgrld      Adm_Config_Reload

// Class and FIM
constexpr int32_t ADM_CLSADD     = 6180;  // adm-clsadd      Adm_Class_Add
constexpr int32_t ADM_CLSDEL     = 6181;  // adm-clsdel      Adm_Class_Delete
constexpr int32_t ADM_FIMLIST    = 6182;  // adm-fimlist     Adm_FIM_List

// Company
constexpr int32_t ADM_CPYADD     = 6264;  // adm-cpyadd      Adm_Company_Add
constexpr int32_t ADM_CPYDEL     = 6265;  // adm-cpydel      Adm_Company_Delete
constexpr int32_t ADM_CPYLST     = 6266;  // adm-cpylst      Adm_Company_List

// Cron
constexpr int32_t ADM_CRNGET     = 6267;  // adm-crnget      Adm_Cron_Get
constexpr int32_t ADM_CRNTST     = 6269;  // adm-crntst      Adm_Cron_Test
constexpr int32_t ADM_CRNADD     = 6270;  // adm-crnadd      Adm_Cron_Add
constexpr int32_t ADM_CRNDEL     = 6271;  // adm-crndel      Adm_Cron_Del
constexpr int32_t ADM_CRNTRY     = 6272;  // adm-crntry      Adm_Cron_Try

// Cover pages
constexpr int32_t ADM_CVRFIX     = 6251;  // adm-cvrfix      Adm_Cvr_Fix

// Databases and logs of requests
constexpr int32_t ADM_DBSFLD     = 6219;  // adm-dbsfld      Adm_Dbs_Fields
constexpr int32_t ADM_DBSILL     = 6220;  // adm-dbsill      Adm_Dbs_Ilog_List
constexpr int32_t ADM_DBSICT     = 6221;  // adm-dbsict      Adm_Dbs_Ilog_Count
constexpr int32_t ADM_DBSODL     = 6222;  // adm-dbsodl      Adm_Dbs_Olog_Delete
constexpr int32_t ADM_DBSOLL     = 6223;  // adm-dbsoll      Adm_Dbs_Olog_List
constexpr int32_t ADM_DBSOEX     = 6224;  // adm-dbsoex      Adm_Dbs_Olog_Exreq

// Devices
constexpr int32_t ADM_DEVENA     = 6158;  // adm-devena      Adm_Device_Enable
constexpr int32_t ADM_DEVDIS     = 6159;  // adm-devdis      Adm_Device_Disable
constexpr int32_t ADM_DEVSEND    = 6160;  // adm-devsend     Adm_Device_Send
constexpr int32_t ADM_DEVNOSEND  = 6161;  // adm-devnosend   Adm_Device_Nosend
constexpr int32_t ADM_DEVRECV    = 6162;  // adm-devrecv     Adm_Device_Recv
constexpr int32_t ADM_DEVNORECV  = 6163;  // adm-devnorecv   Adm_Device_Norecv
constexpr int32_t ADM_DEVADD     = 6164;  // adm-devadd      Adm_Device_Add
constexpr int32_t ADM_DEVUPD     = 6165;  // adm-devupd      Adm_Device_Update
constexpr int32_t ADM_DEVDEL     = 6166;  // adm-devdel      Adm_Device_Delete
constexpr int32_t ADM_DEVGET     = 6167;  // adm-devget      Adm_Device_Get
constexpr int32_t ADM_DEVSTATUS  = 6168;  // adm-devstatus   Adm_Device_Status
constexpr int32_t ADM_DEVLIST    = 6169;  // adm-devlist     Adm_Device_List

// Queues (destinations: devices and classes)
constexpr int32_t ADM_QUEACC     = 6171;  // adm-queacc      Adm_Queue_Accept
constexpr int32_t ADM_QUEREJ     = 6172;  // adm-querej      Adm_Queue_Reject
constexpr int32_t ADM_QUEUPD     = 6174;  // adm-queupd      Adm_Queue_Update
constexpr int32_t ADM_QUEDEL     = 6175;  // adm-quedel      Adm_Queue_Delete
constexpr int32_t ADM_QUEGET     = 6176;  // adm-queget      Adm_Queue_Get
constexpr int32_t ADM_QUELIST    = 6177;  // adm-quelist     Adm_Queue_List
constexpr int32_t ADM_QUEGDF     = 6178;  // adm-quegdf      Adm_Queue_Get_Default
constexpr int32_t ADM_QUESDF     = 6179;  // adm-quesdf      Adm_Queue_Set_Default

// Dial strings and LCR
constexpr int32_t ADM_DIACVT     = 6241;  // adm-diacvt      Adm_Dial_Convert
constexpr int32_t ADM_LCRCHK     = 6242;  // adm-lcrchk      Adm_LCR_Check
constexpr int32_t ADM_LCRLST     = 6243;  // adm-lcrlst      Adm_LCR_List
constexpr int32_t ADM_LCRTST     = 6244;  // adm-lcrtst      Adm_LCR_Test

// Delegates
constexpr int32_t ADM_DLGADD     = 6245;  // adm-dlgadd      Adm_Delegate_Add
constexpr int32_t ADM_DLGDEL     = 6247;  // adm-dlgdel      Adm_Delegate_Delete
constexpr int32_t ADM_DLGLST     = 6248;  // adm-dlglst      Adm_Delegate_List
constexpr int32_t ADM_DLGUPD     = 6249;  // adm-dlgupd      Adm_Delegate_Update

// Directories
constexpr int32_t ADM_DIRADD     = 6257;  // adm-diradd      Adm_Dir_Add
constexpr int32_t ADM_DIRGET     = 6258;  // adm-dirget      Adm_Dir_Get
constexpr int32_t ADM_DIRDEL     = 6259;  // adm-dirdel      Adm_Dir_Delete
constexpr int32_t ADM_DIRLST     = 6260;  // adm-dirlst      Adm_Dir_List
constexpr int32_t ADM_DIRUPD     = 6261;  // adm-dirupd      Adm_Dir_Update

// Files and folders
constexpr int32_t ADM_FILPUT     = 6236;  // adm-filput      Adm_File_Put
constexpr int32_t ADM_FILGET     = 6237;  // adm-filget      Adm_File_Get
constexpr int32_t ADM_FILDEL     = 6238;  // adm-fildel      Adm_File_Delete
constexpr int32_t ADM_FILUPD     = 6239;  // adm-filupd      Adm_File_Update
constexpr int32_t ADM_FILLST     = 6240;  // adm-fillst      Adm_File_List
constexpr int32_t ADM_FLDPUT     = 6252;  // adm-fldput      Adm_Folder_Put
constexpr int32_t ADM_FLDDEL     = 6254;  // adm-flddel      Adm_Folder_Delete
constexpr int32_t ADM_FLDUPD     = 6255;  // adm-fldupd      Adm_Folder_Update
constexpr int32_t ADM_FLDLST     = 6256;  // adm-fldlst      Adm_Folder_List

// FTP
constexpr int32_t ADM_FTPGET     = 6262;  // adm-ftpget      Adm_FTP_Get
constexpr int32_t ADM_FTPPUT     = 6263;  // adm-ftpput      Adm_FTP_Put

// Images
constexpr int32_t ADM_IMGLST     = 6273;  // adm-imglst      Adm_Image_List
constexpr int32_t ADM_IMGHDR     = 6274;  // adm-imghdr      Adm_Image_Hdr
constexpr int32_t ADM_IMGRET     = 6275;  // adm-imgret      Adm_Image_Retrieve
constexpr int32_t ADM_IMGDEL     = 6276;  // adm-imgdel      Adm_Image_Delete

// Jobs
constexpr int32_t ADM_JOBTRY     = 6226;  // adm-jobtry      Adm_Job_Try
constexpr int32_t ADM_JOBCAN     = 6227;  // adm-jobcan      Adm_Job_Cancel
constexpr int32_t ADM_JOBMOD     = 6228;  // adm-jobmod      Adm_Job_Modify

// Server logs
constexpr int32_t ADM_LOGCLR     = 6216;  // adm-logclr      Adm_Log_Clear
constexpr int32_t ADM_LOGGET     = 6217;  // adm-logget      Adm_Log_Get
constexpr int32_t ADM_LOGLST     = 6218;  // adm-loglst      Adm_Log_List

// Resources
constexpr int32_t ADM_RESLST     = 6229;  // adm-reslst      Adm_Res_List
constexpr int32_t ADM_RESGET     = 6230;  // adm-resget      Adm_Res_Get
constexpr int32_t ADM_RESADD     = 6231;  // adm-resadd      Adm_Res_Add
constexpr int32_t ADM_RESDEL     = 6232;  // adm-resdel      Adm_Res_Delete
constexpr int32_t ADM_RESUPD     = 6233;  // adm-resupd      Adm_Res_Update
constexpr int32_t ADM_RESFLG     = 6234;  // adm-resflg      Adm_Res_File_Get
constexpr int32_t ADM_RESFLP     = 6235;  // adm-resflp      Adm_Res_File_Put

// Server
constexpr int32_t ADM_SRVSTART   = 6145;  // adm-srvstart    Adm_Server_Start
constexpr int32_t ADM_SRVSTOP    = 6146;  // adm-srvstop     Adm_Server_Stop
constexpr int32_t ADM_SRVCHECK   = 6148;  // adm-srvcheck    Adm_Server_Check
constexpr int32_t ADM_SRVINFO    = 6149;  // adm-srvinfo     Adm_Server_Info
constexpr int32_t ADM_SRVLIST    = 6150;  // adm-srvlist     Adm_Server_List
constexpr int32_t ADM_SRVSTATE   = 6151;  // adm-srvstate    Adm_Server_State
constexpr int32_t ADM_SRVDUMP    = 6152;  // adm-srvdump     Adm_Server_Dumpshm
constexpr int32_t ADM_SRVDEBUG   = 6153;  // adm-srvdebug    Adm_Server_Set_Debug
constexpr int32_t ADM_SRVDIR     = 6154;  // adm-srvdir      Adm_Server_Dir
constexpr int32_t ADM_SRVFAXINFO = 6155;  // adm-srvfaxinfo  Adm_Server_Faxinfo
constexpr int32_t ADM_SRVGDB     = 6156;  // adm-srvgdb      Adm_Server_Get_Debug
constexpr int32_t ADM_SRVPRT     = 6157;  // adm_srvprt      Adm_Server_Ports

// Users
constexpr int32_t ADM_USRADD     = 6203;  // adm-usradd      Adm_User_Add
constexpr int32_t ADM_USRUPD     = 6204;  // adm-usrupd      Adm_User_Update
constexpr int32_t ADM_USRDEL     = 6205;  // adm-usrdel      Adm_User_Delete
constexpr int32_t ADM_USRDID     = 6206;  // adm-usrdid      Adm_User_DID
constexpr int32_t ADM_USRGET     = 6207;  // adm-usrget      Adm_User_Get
constexpr int32_t ADM_USRLIST    = 6210;  // adm-usrlist     Adm_User_List
constexpr int32_t ADM_USRADMIN   = 6213;  // adm-usradmin    Adm_User_Admin
constexpr int32_t ADM_USRPROF    = 6214;  // adm-usrprof     Adm_User_Get_Profile
constexpr int32_t ADM_USRCKM     = 6215;  // adm-usrckm      Adm_User_Check_MP

// Every phone-book action travels with this command code; the action itself
// is the pbcmd of the obj-pbcom in the request (enumeration enm-pb-op-cmd-type,
// 5376).
constexpr int32_t ADM_PBCOM      = 6250;

// Phone books
constexpr int32_t PBC_OPEN       = 5379;  // pbc-open        Adm_PB_Open
constexpr int32_t PBC_CLOSE      = 5380;  // pbc-close       Adm_PB_Close
constexpr int32_t PBC_CNTPER     = 5381;  // pbc-cntper      Adm_PB_Person_Count
constexpr int32_t PBC_CNTGRP     = 5382;  // pbc-cntgrp      Adm_PB_Group_Count
constexpr int32_t PBC_PERADD     = 5384;  // pbc-peradd      Adm_PB_Person_Add
constexpr int32_t PBC_PERUPD     = 5385;  // pbc-perupd      Adm_PB_Person_Update
constexpr int32_t PBC_PERDEL     = 5386;  // pbc-perdel      Adm_PB_Person_Delete
constexpr int32_t PBC_PERGET     = 5387;  // pbc-perget      Adm_PB_Person_Read
constexpr int32_t PBC_GRPADD     = 5389;  // pbc-grpadd      Adm_PB_Group_Add
constexpr int32_t PBC_GRPUPD     = 5390;  // pbc-grpupd      Adm_PB_Group_Update
constexpr int32_t PBC_GRPDEL     = 5391;  // pbc-grpdel      Adm_PB_Group_Delete
constexpr int32_t PBC_GRPGET     = 5392;  // pbc-grpget      Adm_PB_Group_Read
constexpr int32_t PBC_MEMADD     = 5393;  // pbc-memadd      Adm_PB_Member_Add
constexpr int32_t PBC_MEMDEL     = 5394;  // pbc-memdel      Adm_PB_Member_Delete
constexpr int32_t PBC_MEMGET     = 5395;  // pbc-memget      Adm_PB_Member_Read

// Phone-book types (enm-pbtype): the type an opened named phone book gets.
constexpr int32_t PBT_EXT        = 4356;  // pbt-ext

// Record commands (enm-db-read-cmd, 5120): the read position of phone-book
// reads and log queries.
constexpr int32_t PBC_NEXT       = 5121;  // pbc-next
constexpr int32_t PBC_PREV       = 5122;  // pbc-prev
constexpr int32_t PBC_FIRST      = 5123;  // pbc-first
constexpr int32_t PBC_LAST       = 5124;  // pbc-last
constexpr int32_t PBC_ALIAS      = 5125;  // pbc-alias
constexpr int32_t PBC_EQUAL      = 5126;  // pbc-equal
constexpr int32_t PBC_GTEQ       = 5127;  // pbc-gteq
