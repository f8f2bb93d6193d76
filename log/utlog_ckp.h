// Checkpoint files: a log can copy selected lines (those whose category shares
// a bit with its checkpoint flags, when UTLOG_CKF is set) into a file beside
// it, ".ckp-" and the log's file name, and later replay them into the log or
// drop them. The file is created with the log's file mode and deleted when
// closed.
#pragma once

#include <cstdint>

#include "log/utlog.h"

// Opens (and empties) the checkpoint file and starts copying; sets the
// checkpoint flags unless UTLOG_KEEP. 0 or -1 (errno set).
int utlog_ckp_open(Utlog* log, std::uint32_t ckpflags = UTLOG_KEEP);
// Closes and deletes the checkpoint file.
int utlog_ckp_close(Utlog* log);
// Empties the checkpoint file.
int utlog_ckp_rewind(Utlog* log);
// Stops and restarts copying lines.
int utlog_ckp_suspend(Utlog* log);
int utlog_ckp_resume(Utlog* log);
// Copies the checkpoint file's content into the log and empties it. Content
// that could not be copied whole stays in the checkpoint file. 0 or -1.
int utlog_ckp_insert(Utlog* log);
