// The archive and ftp commands: the server's archives of sent and received
// faxes (list, get into the current directory, delete), and files fetched
// from and stored on the server.
#pragma once

#include <string_view>

#include "admin/options.h"
#include "object/tqx.h"

// What the options of one archive command gave.
struct ArchiveSettings {
  char action = 0;               // 'l', 'd' or 'g': the last given
  const char* archive = nullptr;  // "rcvd" (-r) or "sent" (-s): the last given
};
extern const AdmOptions<ArchiveSettings> arc_options;

// The request id of an archive entry as typed: in "rcvd" a sequence number
// of a received fax; in "sent" "g-N" a group request (the number after the
// first two characters) and anything else a sequence number of a regular
// request. Numbers are decimal. Null when the object cannot be made.
TqxPtr arc_build_reqid(std::string_view archive, std::string_view arg);

// What the options of one ftp command gave.
struct FtpSettings {
  char action = 0;             // 'g' or 'p': the last given
  const char* as = nullptr;     // -a: the local name of a fetched file
};
extern const AdmOptions<FtpSettings> ftp_options;
