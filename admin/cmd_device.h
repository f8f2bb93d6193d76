// The device command and its preset forms add-device, upd-device, del-device
// and list-device: add, update, delete and list the fax server's devices.
#pragma once

#include <cstdint>
#include <string>

#include "admin/options.h"
#include "common/flddsp.h"
#include "object/tqx.h"

// What the options of one device command gave. Texts are borrowed from the
// argument vector; null means not given. Numbers and modes are -1 when not
// given.
struct DevSettings {
  const char* name = nullptr;      // the operand
  const char* comments = nullptr;  // -n
  const char* fax = nullptr;       // -N
  const char* fim = nullptr;       // -i; also the filter of a full listing
  const char* tty = nullptr;       // -v
  const char* rnp = nullptr;       // -P
  const char* inbox = nullptr;     // -b
  const char* script = nullptr;    // -X
  const char* master = nullptr;    // -Y
  int32_t enable = -1;             // -E
  int32_t accept = -1;             // -A
  int32_t send = -1;               // -S
  int32_t recv = -1;               // -R
  int32_t dflt = -1;               // -d
  int32_t devmode = -1;            // -M (dvm-master) or -Y (dvm-slave)
  int32_t speed = -1;              // -s
  int32_t spkr = -1;               // -k
  int32_t flow = -1;               // -Q
  int32_t timeout = -1;            // -T
  int32_t check = 0;               // -C
  int32_t override = 0;            // -O
  bool quiet = false;              // -q
  int action = -1;                 // 'a', 'u', 'x' or 'l'
  bool custom_display = false;     // -f, -F or -h given
  bool default_display = true;     // neither -f nor -F given
  CmFldDsp fd;                     // the listing: -f, -F, -h
};

// The options of the device command.
extern const AdmOptions<DevSettings> dev_options;

// "on" is 1 and "off" 0, compared ignoring case; anything else -1.
int32_t dev_onoff(const char* text);

// Installs the default device listing: tag names, fmt mode, format and
// header text; the header is on unless the user decided it.
int dev_default_display(CmFldDsp& fd, std::string& err);

// A new obj-dstat from the settings: texts not given are empty, numbers and
// modes not given -1. Null with the message when the object cannot be built
// or a text does not fit its field ("<field> too long").
TqxPtr dev_build_dstat(const DevSettings& dev, std::string& err);

// The decoration of the default listing, appended to a formatted line: "N/A"
// when the device has no line device, then " (master)" or
// " (slave of <master>)" by its device mode.
void dev_decorate(std::string& line, const TqxObj* dstat);
