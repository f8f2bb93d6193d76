// The companies of the simulated server. Each company named in the state has
// a directory tree of its own under the installation, I/company/<name> with
// its faxq directory for the company's users (common/cm_path.h), kept as the
// copy of the companies collection outside the state file.
#pragma once

#include <string>
#include <string_view>

#include "sim/state.h"

// True for a name that can be a company: not empty, not "." or "..", no "/",
// "\" or control characters, below the length of compname.
bool sim_company_name_ok(std::string_view name);

// The directory tree of the company under home.
std::string sim_company_dir(const std::string& home, std::string_view name);

// Makes the trees under home match the companies (obj-company, compname):
// the tree of each company is made when missing, and the tree of a company
// no longer named is removed when it holds nothing but empty directories
// (one that holds files or users' directories stays). 0, or -1 with a
// message in err.
int sim_companies_mirror(const std::string& home, const SimObjs& companies, std::string& err);

// True when the tree of the company holds anything but its empty faxq directory.
bool sim_company_in_use(const std::string& home, std::string_view name);
