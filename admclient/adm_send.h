// The request exchange with the server: the envelope, one TCP connection to
// the administration port, one XML document each way, and the check of the
// response's result. Adm_Cmd_Send uses it unless a test sender is installed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admclient/adm_exchange.h"
#include "net/net_reader.h"
#include "net/net_writer.h"
#include "object/tqx.h"

// The administration port used when the context sets none (below 1).
inline constexpr int ADM_DEFAULT_PORT = 2539;

// Sends `request` (taken on every path; may be null) to the server the
// context names and returns the response envelope, or null. The contract is
// Adm_Cmd_Send's (adm_exchange.h). Counts the request in the context's
// `reference` and fixes its `sessionid` at the first request of the run.
// With the context's `savecmds` at 1 or more the documents of the exchange
// are copied to trace files (adm_trace.h); at 2 or more the request's copy
// carries the contents of attached files. Files that arrive in the response
// are stored in adm_recv_dir(), which is made when the first of them arrives.
//
// The exchange is bounded: with the context's `timeout` above 0 by that many
// seconds for all of it, otherwise by the Part's waits for each step and
// cm_limits().max_exchange seconds for all of it; a response may hold at most
// cm_limits().max_response bytes in memory and bring at most
// cm_limits().max_recv_files bytes of files. A response document that is not
// an obj-cmdrsp fails with "Invalid response from server: <element>".
TqxPtr adm_send_request(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf);

// Takes one entry of a listing as it arrives.
using AdmEntryFn = std::function<void(const TqxObj* entry)>;

// As adm_send_request, for a response whose objptr holds a list: each entry
// is converted and handed to `each` as soon as it has been read, and freed
// then, so that a long list is never held whole. Entries are handed on only
// once the envelope before the list has been read and is a successful
// obj-cmdrsp answer; from the first entry that would not convert on (and
// always when the exchange is traced) the entries stay in the returned
// response, in their order, where the caller finds them as it would have
// without this. Whatever fails, fails with the message adm_send_request
// gives; entries already handed on stay handed on.
TqxPtr adm_send_request_each(TqxObj* context, TqxPtr request, int32_t cmdtype, const AdmEntryFn& each,
                             std::string& errbuf);

// The write callback of the exchange: net_wr_putbuf unchanged (0, or -1 with
// errbuf set).
int adm_wr_putbuf(NetWriter& writer, std::span<const char> bytes, std::string& errbuf);

// The read callback of the exchange: net_rd_getbuf unchanged (the number of
// bytes read, 0 at the end of the stream, or -1 with errbuf set).
long adm_rd_getbuf(NetReader& reader, std::span<char> bytes, std::string& errbuf);

// The directory that receives the files of responses: a directory of this
// run's own under the temporary directory, created with mode 0700 on first
// use and deleted with everything still in it on every way out of the
// program: at its normal end and on SIGINT, SIGTERM and SIGHUP (unless the
// program handles or ignores the signal itself). A command keeps a received
// file by moving it elsewhere. When the directory cannot be created, the
// temporary directory itself (received files are always created exclusively
// with mode 0600, and deleted again when the response fails).
const std::string& adm_recv_dir();

// The local paths of the files that arrived embedded in the last response
// that was read, in document order; emptied when the next request is sent.
// A path that a response names as plain text is not among them, so a caller
// that moves or copies a received file can tell a file the server sent from
// a local path the server merely named.
const std::vector<std::string>& adm_received_files();
// True when path is one of adm_received_files().
bool adm_is_received_file(std::string_view path);
