// For the simulated server's tests: a sample installation of the test's own
// in the temporary directory, its state loaded and the server's own log open
// as the server has them, removed again after the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "log/utlog.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/srvlog.h"
#include "sim/state.h"

// The whole content of a file ("" when it cannot be read).
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A request (obj-reqadm) with the fields set from their texts.
inline TqxPtr args(std::initializer_list<std::pair<const char*, const char*>> fields) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  for (const auto& [name, value] : fields) Tqx_Set(req.get(), name, value);
  return req;
}

class SimHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("tqxsim-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home_);
    std::string err;
    ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
    ASSERT_EQ(0, sim_state_load(home_, st_, err)) << err;
    st_.log = &log_;
    ASSERT_LE(0, sim_log_open(&log_, home_, err)) << err;
  }
  void TearDown() override {
    utlog_close(&log_);
    std::filesystem::remove_all(home_);
  }

  SimReply run(int32_t code, const TqxPtr& req = nullptr) { return sim_dispatch(st_, code, req.get()); }

  std::string home_;
  Utlog log_;  // the server's own log
  SimState st_;
};
