// Destinations of the simulated server: devices, their queues and classes,
// and the rules that keep them consistent with each other.
#pragma once

#include <string>
#include <string_view>

#include "common/cm_codes.h"
#include "object/tqx.h"
#include "sim/state.h"

// Sets devstate and devstatus of a device from its enabled and down flags:
// "idle" (2) when enabled, "down" (1) when temporarily down, else "disabled" (0).
void sim_refresh_devstate(TqxObj* dstat);

// A new queue of type que-device for the device, with its accept and send
// state taken from the device.
TqxPtr sim_device_queue(const TqxObj* dstat, int32_t now);

// True when the class has the device among its members.
bool sim_is_member(const TqxObj* queue, std::string_view device);
// Adds the device to the members of the class and updates nummems.
void sim_add_member(TqxObj* queue, std::string_view device);
// Removes the device from the members; false when it was not one.
bool sim_remove_member(TqxObj* queue, std::string_view device);

// The first class that has the device as a member, or null.
TqxObj* sim_class_of(const SimState& st, std::string_view device);

// Removes a queue (and, for a device, the device) from the state; clears the
// default destination when it named it.
void sim_drop_queue(SimState& st, TqxObj* queue);

// Makes the named destination the default (its dfltdest 1, all others 0);
// an empty name leaves no default.
void sim_set_default(SimState& st, const std::string& name);
