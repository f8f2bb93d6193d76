// The views of the server command: the server's information and its state
// (devices, destinations, jobs and groups), as the texts it prints.
#pragma once

#include <string>
#include <string_view>

#include "object/tqx.h"

// What the state sub-command asks for: each bit a section of its view.
constexpr int SRV_STATE_DEVICES = 1;
constexpr int SRV_STATE_QUEUES = 2;
constexpr int SRV_STATE_DEFQ = 4;
constexpr int SRV_STATE_JOBS = 8;
constexpr int SRV_STATE_GROUPS = 16;
constexpr int SRV_STATE_ALL = 31;

// The text of a string field, "" when it is not set.
std::string srv_text(const TqxObj* obj, const char* field);

// The lines of server info: host name, state, start-up and current time,
// version, build number, build and run information.
std::string srv_info_text(const TqxObj* info);

// The view of a server state (obj-state) for the mask: the four header lines
// (servhost names the server), then the sections of the mask that the state
// holds: default destination, destinations and classes, device states, jobs
// and groups. Dates of jobs and groups are written in the language `langid`.
std::string srv_state_text(const TqxObj* state, int mask, std::string_view servhost, int langid);

// The members of a class after the start of its row, separated by ","; a
// member that would bring the width count (35 at the start of each line, plus
// each name and comma) to 79 or more goes on a new line of its own, indented
// by 35 blanks, after a "," that ends the line before.
std::string srv_class_members(const TqxObj* queue);
