// Request ids as text.
//
// A request is written as its number (1234), a group as g-77, a group's third
// member as g-77-3, and a request known by its application reference as
// r-acct:inv42 (client id "acct", reference "inv42"), a group so known as
// gr-acct:inv42.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cm_text.h"
#include "object/tqx.h"

// Request types (enumeration enm-request-type).
constexpr int32_t CM_REQ_REGULAR = 1281;
constexpr int32_t CM_REQ_EXP = 1282;
constexpr int32_t CM_REQ_GROUP = 1283;
constexpr int32_t CM_REQ_RECV = 1284;
constexpr int32_t CM_REQ_RECOV = 1285;
constexpr int32_t CM_REQ_USR = 1286;

// Reads a request id: a new obj-reqid with seqno, reqtype, queue, memno,
// appref and clientid set, or null when the text is not a request id.
//
// Text that does not begin with a digit starts with a prefix ended by "-": "g"
// (a group), "gr" (a group known by reference), "r" (a regular request known
// by reference), or a queue name of at most 31 characters (the type stays
// default_type). Then either decimal digits (the sequence number, not 0) or,
// with a reference, the reference up to the next "-" (a backslash takes the
// next character literally; the first ":" ends a client id, of which at most
// 31 characters are kept). A further "-" and digits give the member number and
// make the request a group member.
TqxPtr cm_str_to_reqid(CmText text, int32_t default_type);

// Writes a request id in the form cm_str_to_reqid reads; "\", "-" and ":" in
// a client id or reference are escaped with a backslash.
std::string cm_reqid_to_str(const TqxObj* reqid);

// req-regular when the type is unset or when it is req-group with a member
// number above 0 (a member of a group is an ordinary request); otherwise the
// stored type.
int32_t cm_reqid_type(const TqxObj* reqid);
