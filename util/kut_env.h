// Lookups of the installation, the temporary and private directories, the
// caller's names and the fax server's account.
//
// Each lookup is computed once and cached in program-wide storage; the
// references and pointers returned stay valid and unchanged until
// Kut_env_reset_for_tests(). An environment variable that is set but empty
// counts as not set.
#pragma once

#include <string>
#include <string_view>

// The shell fragment that names the installation directory.
inline constexpr const char* KUT_TELQOR_SH = "/etc/telqor.sh";

// "ZEMTEMP", else "ZEMTMP", else "/tmp".
const std::string& Kut_get_tempdir();
// "ZEMTEMP", else "TEMP", else "TMP", else Kut_get_tempdir().
const std::string& Kut_get_usertemp();
// Kut_get_tempdir().
const std::string& Kut_get_workdir();
// The login name of the real user id (empty when the system has none).
const std::string& Kut_get_logname();
// "ZEMUSER"; else the administrator's name when Kut_zem_is_admin(1); else
// Kut_get_logname().
const std::string& Kut_get_usrname();
// The caller's private TELQOR directory: "ZEMHOME", else "$HOME/.telqor"
// ("./.telqor" when HOME is not set).
const std::string& Kut_get_homedir();

// The installation directory, looked up afresh: "TELQOR" when set; else the
// first line of the shell fragment `script` that begins with "TELQOR=" (at
// most 1024 bytes a line, trailing white space and all double quotes removed)
// is placed in the environment and "TELQOR" is read again. Empty when neither
// gives a value.
std::string Kut_find_telqdir(const char* script = KUT_TELQOR_SH);

// The cached result of Kut_find_telqdir(), or null when there is none. With
// must non-zero and no installation directory, writes "TELQOR environment not
// set" to standard error and exits the program with status 1.
const char* Kut_get_telqdir(int must);

// Fixed names of the fax server's installation.
const char* Kut_zem_uname();     // account "telqor"
const char* Kut_zem_gname();     // group "telqor"
const char* Kut_zem_prefix();    // "ZEM"
const char* Kut_zem_pkgname();   // "TEL-QOR"
const char* Kut_zem_adm_name();  // administrator "telqor"
const char* Kut_zem_lcr_name();  // "zemlcr"

// The id of the account (group); when the system has no such name, the owner
// (group) of the installation directory; -1 when neither is found.
long Kut_zem_uid();
long Kut_zem_gid();

// 1 when the real user id is 0 or the account's; otherwise, unless strict,
// 1 when the effective user id is 0 or the account's; else 0.
int Kut_zem_is_admin(int strict);

// The system's node name with trailing white space removed.
std::string Kut_get_hostname();
// 1 for "localhost" (any case), "127.0.0.1", or a name whose first label
// equals the first label of the local node name ignoring case; else 0.
int Kut_host_is_local(std::string_view name);

// For tests only: forgets every cached lookup so that the next call looks
// again at the environment and the system.
void Kut_env_reset_for_tests();
