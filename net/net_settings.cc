#include "net/net_settings.h"

#include "net/net_reader.h"
#include "net/net_writer.h"

void net_set_debug(const NetSettings& settings) {
  net_rd_debug(settings.dbgreads);
  net_wr_debug(settings.dbgsends);
}
