// The simulated server's archives of sent and received faxes and its FTP
// area: files under its installation.
//
// An archive is a directory: spool/archive/rcvd for received faxes, one file
// "<seqno>.tif" each, and spool/archive/sent for sent ones, "<seqno>.tif" for
// a request and "g-<gseqno>.tif" for a group. The FTP area is spool/ftp;
// clients name its files by paths relative to it ("/pub/a.txt" and "pub/a.txt"
// are the same file) and never reach outside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "object/tqx.h"

// The directory of the archive `name` ("sent" or "rcvd", any case); "" for
// any other name.
std::string sim_archive_dir(const std::string& home, std::string_view name);

// The file name of the entry a request id (obj-reqid) names in an archive:
// "<seqno>.tif" for req-recv in rcvd and req-regular in sent, "g-<gseqno>.tif"
// for req-group in sent; "" for an id the archive cannot hold.
std::string sim_archive_file(std::string_view name, const TqxObj* reqid);

// The request id of an entry as text: "15" or "g-7".
std::string sim_archive_id_text(const TqxObj* reqid);

// The entries of an archive as request ids (obj-reqid), numbers ascending,
// requests before groups of the same number.
std::vector<TqxPtr> sim_archive_entries(const std::string& home, std::string_view name);

// The FTP area, spool/ftp.
std::string sim_ftp_dir(const std::string& home);

// The path in the FTP area of a name a client gives, or "" for a name with a
// ".." component or none at all.
std::string sim_ftp_path(const std::string& home, std::string_view name);

// True when path lies below dir, once both are resolved.
bool sim_lies_in(const std::string& path, const std::string& dir);

// A small TIFF file of one blank page whose description is `text`.
std::string sim_tiff(std::string_view text);

// Writes the sample archives (received 1 to 3; sent 101, 103 and group 7)
// and the FTP area with pub/welcome.txt. 0, or -1 with a message in err.
int sim_archive_init(const std::string& home, std::string& err);
