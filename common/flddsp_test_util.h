// A master field list over obj-dstat and device objects for the display
// engine's tests.
#pragma once

#include <ctime>
#include <string>

#include "common/flddsp.h"
#include "object/tqx.h"

namespace flddsp_test {

inline constexpr CmFldDef kDstatFields[] = {
    {"destname", "dst", "Destination name", "", TYP_STR, 32, 0},
    {"destdesc", "dsc", "Description", "", TYP_STR, 64, 0},
    {"fim", "fim", "FIM type", "", TYP_STR, 32, 0},
    {"speed", "spd", "Speed", "", TYP_WORD, 0, 0},
    {"devmode", "dvm", "Device mode", "", TYP_ENUM, 0, 0},
    {"enabled", "ena", "Enabled", "", TYP_BOOL, 0, 0},
    {"esince", "est", "Enabled since", "", TYP_TIME, 0, 0},
    {"fax", "lst", "Not listed in help", "", TYP_LIST, 0, 0},
    {"", "", "", "", 0, 0, 0},
};

inline TqxPtr master() { return cm_fld_list(kDstatFields); }

// Seconds of a local date and time.
inline int32_t local_time(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return static_cast<int32_t>(std::mktime(&tm));
}

// A device; an empty text leaves the field unset.
inline TqxPtr device(const char* dst, const char* dsc, int32_t speed = -1, int32_t enabled = -1,
                     int32_t devmode = -1, int32_t since = -1) {
  TqxPtr obj(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(obj.get(), "destname", dst);
  Tqx_Set_Char(obj.get(), "destdesc", dsc);
  Tqx_Set_Word(obj.get(), "speed", speed);
  Tqx_Set_Bool(obj.get(), "enabled", enabled);
  Tqx_Set_Enum(obj.get(), "devmode", devmode);
  Tqx_Set_Time(obj.get(), "esince", since);
  return obj;
}

// A field display object with the given options applied in order; the
// display field list is validated against the master list.
struct Display {
  TqxPtr masterlist = master();
  CmFldDsp fd;
  std::string err;

  Display(std::initializer_list<std::pair<char, const char*>> opts) {
    cm_flddsp_init(&fd, nullptr);
    for (const auto& [letter, arg] : opts) {
      if (cm_flddsp_opt(&fd, letter, arg, err) != 0) return;
    }
    cm_flddsp_validate(&fd, masterlist.get(), err);
  }
  ~Display() { cm_flddsp_free(&fd); }

  // One object, without list brackets.
  std::string one(const TqxObj* obj) {
    std::string out;
    cm_flddsp_output(out, &fd, obj);
    return out;
  }

  // A listing of the objects between list brackets.
  std::string print(std::initializer_list<const TqxObj*> objs) {
    std::string out;
    cm_flddsp_list_beg(out, &fd);
    for (const TqxObj* obj : objs) cm_flddsp_output(out, &fd, obj);
    cm_flddsp_list_end(out, &fd);
    return out;
  }
};

}  // namespace flddsp_test
