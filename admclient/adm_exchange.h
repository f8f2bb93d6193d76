// The request exchange: one administration request, one connection, one response.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "object/tqx.h"

// The number of the administration protocol this client speaks: 1025.
int Adm_Protocol();

// Wraps `request` (taken on every path; may be null for operations without
// arguments) in an obj-cmdrsp envelope carrying the caller's identity from
// `context`, sends it to the server and returns the response envelope, or null.
// When the response's `result` is not 0 the response is still returned and
// `errbuf` holds the server's message ("Unknown error" when it gave none); on
// success `errbuf` is emptied. When null is returned `errbuf` says which step
// failed.
TqxPtr Adm_Cmd_Send(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf);

// Sees one entry of a listing as it arrives; the entry is freed afterwards.
using AdmEntryFn = std::function<void(const TqxObj* entry)>;

// As Adm_Cmd_Send, for a response whose objptr holds a list: entries are
// handed to `each` as they arrive (see adm_send_request_each); those it was
// not given stay in the response. With a test sender installed every entry
// stays in the response.
TqxPtr Adm_Cmd_Send_Each(TqxObj* context, TqxPtr request, int32_t cmdtype,
                         const AdmEntryFn& each, std::string& errbuf);

// The function that carries a request to the server. Adm_Cmd_Send calls the
// installed sender; tests install a fake that records what the operations send
// and answers without a server. Returns the previous sender.
using AdmSender = TqxPtr (*)(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf);
AdmSender Adm_Set_Sender(AdmSender sender);
