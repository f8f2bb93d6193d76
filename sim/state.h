// The simulated server's state: FIMs, devices, queues, the default
// destination and the inbound and outbound fax logs of one installation.
//
// The state lives in memory while the server runs and is kept in one file
// under the installation directory, written in the XML text form of the
// objects it holds, so that a change made by one request is seen by the next
// and survives a restart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "object/tqx.h"

// One collection of objects, in the order they were added.
using SimObjs = std::vector<TqxPtr>;

struct SimState {
  std::string home;    // the installation directory
  SimObjs fims;        // obj-fim: the FIM types the server knows
  SimObjs devices;     // obj-dstat: one per device
  SimObjs queues;      // obj-qstat: one per device (que-device) and class (que-class)
  SimObjs ilog;        // obj-faxinfo: received faxes
  SimObjs olog;        // obj-status: sent fax requests
  std::string defq;    // the default destination, or empty
  int32_t startup = -1;  // when the server started (not kept in the file)
  bool dirty = false;    // changed since it was last saved
};

// The state file of the installation at home.
std::string sim_state_path(const std::string& home);

// Reads the state file of the installation at home into st (replacing what
// it held). 0, or -1 with a message in err when the file is missing or not a
// state document.
int sim_state_load(const std::string& home, SimState& st, std::string& err);

// Writes st to its state file, replacing the old file only once the new one
// is complete. 0, or -1 with a message in err. Clears the dirty flag.
int sim_state_save(SimState& st, std::string& err);

// Lookups by name, ignoring case; null when there is none.
TqxObj* sim_find_fim(const SimState& st, std::string_view name);
TqxObj* sim_find_device(const SimState& st, std::string_view name);
TqxObj* sim_find_queue(const SimState& st, std::string_view name);

// Removes the object from the collection and frees it; false when it is not there.
bool sim_remove(SimObjs& objs, const TqxObj* obj);

// A new bag holding copies of the objects, in order (null when empty).
TqxPtr sim_copy_bag(const SimObjs& objs);

// The text of a string field, "" when it is not set.
std::string sim_text(const TqxObj* obj, std::string_view field);

// The members (obj-class) of a class queue, as a borrowed bag.
TqxObj* sim_members(const TqxObj* queue);
