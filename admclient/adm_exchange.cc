/*
 * Sends each administration request either to a test sender installed through Adm_Set_Sender or,
 * when none is installed, to the real send path in adm_send.
 */
#include "admclient/adm_exchange.h"

#include <utility>

#include "admclient/adm_send.h"

namespace {

// A test's stand-in for the server; null sends to the real one.
AdmSender g_sender = nullptr;

}  // namespace

int Adm_Protocol() { return 1025; }

// Returns the sender being replaced so a test can restore it afterwards.
AdmSender Adm_Set_Sender(AdmSender sender) { return std::exchange(g_sender, sender); }

TqxPtr Adm_Cmd_Send(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf) {
  // The request is moved on either branch, so it is consumed here whichever path runs.
  if (g_sender) return g_sender(context, std::move(request), cmdtype, errbuf);
  return adm_send_request(context, std::move(request), cmdtype, errbuf);
}

TqxPtr Adm_Cmd_Send_Each(TqxObj* context, TqxPtr request, int32_t cmdtype,
                         const AdmEntryFn& each, std::string& errbuf) {
  if (g_sender) return g_sender(context, std::move(request), cmdtype, errbuf);
  return adm_send_request_each(context, std::move(request), cmdtype, each, errbuf);
}
