// The user database's place in an installation.

#include "common/cm_userdb.h"

#include "common/cm_path.h"
#include "util/kut_path.h"

std::string ds_user_db_path(std::string_view telqdir) {
  return Kut_joinpath(cm_path_dbs_dir(telqdir), DS_USER_DB);
}
