#!/usr/bin/env bash
# The demo: until the administration program and its server exist, show the
# object model at work through the unit test binary.
set -euo pipefail
build=${1:-build}
"$build/unit_tests" --gtest_brief=1
