// The detail views of one destination: a device (with its queue's accept
// state when the queue is known) and a class.
#pragma once

#include "admin/session.h"
#include "object/tqx.h"

// Fetches the device and prints its detail view on standard output. A device
// the server does not know is reported with the server's message on standard
// error unless quiet. Quiet prints nothing. 0 when the device was found, else
// -1. `queue` (borrowed, may be null) adds the accept status line.
int list_device(const AdmSession& s, const char* name, const TqxObj* queue, bool quiet);

// Fetches the queue and prints the detail view of a class, or of the device
// when the queue is a device's. As list_device for unknown names and quiet.
int list_class(const AdmSession& s, const char* name, bool quiet);
