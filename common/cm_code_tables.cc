// The code tables, row by row in listing order.
#include "common/cm_codes.h"

namespace {

// keyword, message id, value, default
constexpr CmCode kFlow[] = {
    {"soft", 9462, 1, true},
    {"hard", 9461, 0, false},
};

// Speaker modes. "call" (value 1) is the default, and cm_spkr_v2n(2) gives "on".
constexpr CmCode kSpkr[] = {
    {"call", 9421, 1, true},
    {"on", 9422, 2, false},
    {"off", 9423, 0, false},
};

// keyword, message id, level, default
constexpr CmCode kPrior[] = {
    {"l", 9301, 20, false},
    {"m", 9302, 40, true},
    {"h", 9303, 60, false},
    {"u", 9304, 80, false},
};

// keyword, message id, length in hundredths of an inch, default
constexpr CmCode kPglen[] = {
    {"letter", 9201, 1100, true},
    {"legal", 9202, 1400, false},
    {"a4", 9203, 1169, false},
};

// The default row "fine" (value 3) comes first, so an empty keyword in cm_reso_fr_str yields 3;
// "std" is 2.
constexpr CmCode kReso[] = {
    {"fine", 9402, 3, true},
    {"std", 9401, 2, false},
};

// Keywords are padded with spaces to six characters; CANCEL and MODIFY occur
// twice.
constexpr CmCode kAresult[] = {
    {"NORMAL", 9501, 1, false},
    {"CANCEL", 9502, 2, false},
    {"CANCEL", 9503, 3, false},
    {"BUSY  ", 9504, 4, false},
    {"LINDRP", 9505, 5, false},
    {"NOTFAX", 9506, 6, false},
    {"NOANSW", 9507, 7, false},
    {"VOICE ", 9508, 8, false},
    {"NODIAL", 9509, 9, false},
    {"REMREJ", 9510, 10, false},
    {"FIMERR", 9511, 11, false},
    {"BADREQ", 9512, 12, false},
    {"UNDER ", 9513, 15, false},
    {"BADMDM", 9514, 16, false},
    {"TMEOUT", 9515, 17, false},
    {"FIMDIE", 9516, 18, false},
    {"FIMUNA", 9517, 19, false},
    {"SCHERR", 9518, 20, false},
    {"NOFILE", 9519, 21, false},
    {"BADFIL", 9520, 22, false},
    {"MODIFY", 9521, 23, false},
    {"MODIFY", 9522, 24, false},
    {"USRTRM", 9523, 25, false},
    {"FORWRD", 9524, 26, false},
    {"QUEUED", 9525, 31, false},
    {"SNDING", 9526, 32, false},
    {"SUBMIT", 9527, 33, false},
    {"BADIMG", 9528, 34, false},
    {"LNP-WT", 9529, 35, false},
    {"TNP-WT", 9530, 36, false},
    {"NORSP ", 9531, 37, false},
    {"NOCARR", 9532, 38, false},
    {"EXTERR", 9533, 39, false},
    {"EXTUNK", 9534, 40, false},
    {"LOADED", 9535, 41, false},
    {"LOADBL", 9536, 27, false},
    {"DEVUSE", 9537, 28, false},
};

// EXPIRE occurs twice, with the same description.
constexpr CmCode kRresult[] = {
    {"NORMAL", 9601, 1000, false},
    {"RETRY ", 9602, 1001, false},
    {"EXPIRE", 9603, 1002, false},
    {"MAXTRY", 9604, 1003, false},
    {"CANCEL", 9605, 1004, false},
    {"FAILED", 9606, 1005, false},
    {"MODIFY", 9607, 1006, false},
    {"QUEUED", 9608, 1007, false},
    {"SUBMIT", 9609, 1008, false},
    {"SNDING", 9610, 1009, false},
    {"USRTRM", 9611, 1010, false},
    {"BADIMG", 9612, 1011, false},
    {"EXPIRE", 9603, 1012, false},
    {"FORWRD", 9613, 1013, false},
    {"CONNCT", 9614, 1014, false},
    {"DISCNT", 9615, 1015, false},
    {"UNFWD ", 9616, 1016, false},
    {"EXTERR", 9617, 1017, false},
    {"EXTUNK", 9618, 1018, false},
    {"LOADED", 9619, 1019, false},
    {"LOADBL", 9620, 1020, false},
};

// keyword, display name, id, default, listed
constexpr CmLang kLang[] = {
    {"english", "English", 9901, true, true},
    {"british", "British", 9907, false, true},
    {"french", "French", 9903, false, true},
    {"german", "German", 9904, false, true},
    {"italian", "Italian", 9905, false, true},
    {"spanish", "Spanish", 9906, false, true},
    {"piglatin", "PigLatin", 9902, false, false},
};

// keyword, bit, description
constexpr CmAuthBit kAuthmask[] = {
    {"login", 1, "allow login"},
    {"fax", 2, "allow access to received faxes"},
    {"pb", 8, "allow access to phone-book"},
    {"files", 16, "allow access to files"},
    {"covers", 4, "allow access to coversheets"},
};

}  // namespace

// Each span views its whole array, so its size is the row count, and its order is the order every
// lookup scans.
const std::span<const CmCode> cm_flow_tbl = kFlow;
const std::span<const CmCode> cm_spkr_tbl = kSpkr;
// cm_prior_to_str returns the first row whose level is at least the asked level, so these rows
// must stay in ascending level order.
const std::span<const CmCode> cm_prior_tbl = kPrior;
const std::span<const CmCode> cm_pglen_tbl = kPglen;
const std::span<const CmCode> cm_reso_tbl = kReso;
// The first CANCEL (2) and MODIFY (23) rows win keyword lookups; values 13 and 14 have no row and
// print as "?".
const std::span<const CmCode> cm_aresult_tbl = kAresult;
// EXPIRE maps to 1002 by keyword, while 1012 still prints as EXPIRE with the same description id.
const std::span<const CmCode> cm_rresult_tbl = kRresult;
// The default is the first row with dflt set (english). piglatin still resolves through lookups
// even though its listed flag is false.
const std::span<const CmLang> cm_lang_tbl = kLang;
// cm_authmask_entry indexes this order, so entry 4 is covers (bit 4). Printing also follows this
// order, so covers comes last.
const std::span<const CmAuthBit> cm_authmask_tbl = kAuthmask;
