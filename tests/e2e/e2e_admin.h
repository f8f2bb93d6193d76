// Cases run as the sample installation's administrator, telqor, whoever runs
// the tests: the logs show an administrator every request, anybody else only
// their own.
#pragma once

#include <string>
#include <vector>

#include "e2e_case.h"

// The cases with ZEMUSER=telqor added to every step that names no user.
inline std::vector<E2eCase> e2e_as_administrator(std::vector<E2eCase> cases) {
  for (E2eCase& c : cases) {
    for (E2eStep& step : c.steps) {
      bool named = false;
      for (const std::string& e : step.env) named = named || e.starts_with("ZEMUSER=");
      if (!named) step.env.push_back("ZEMUSER=telqor");
    }
  }
  return cases;
}
