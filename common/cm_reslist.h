// The code tables as bags of obj-resource, for listings.
#pragma once

#include <string_view>

#include "common/cm_text.h"
#include "object/tqx.h"

// The tables as bags of obj-resource, one per row in table order (rows that
// cannot be built are skipped), with rname the keyword and rdesc the
// description in language. prior, pglen and reso also set rdflt; lang sets
// rtype (the id) and rdflt and lists only the rows whose listed flag is set;
// aresult and rresult set rtype (the value). Null when nothing was built.
TqxPtr cm_flow_list(CmText language);
TqxPtr cm_spkr_list(CmText language);
TqxPtr cm_prior_list(CmText language);
TqxPtr cm_pglen_list(CmText language);
TqxPtr cm_reso_list(CmText language);
TqxPtr cm_lang_list(CmText language);
TqxPtr cm_aresult_list(CmText language);
TqxPtr cm_rresult_list(CmText language);
