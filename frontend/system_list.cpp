/*
 * Holds the table of emulated systems, which init_system_list fills and system_list hands out as a
 * copy.
 */
#include "frontend/system_list.h"

namespace {

std::vector<SystemInfo>& rows() {
  // A function-local static, so it exists on first use and stays empty until init_system_list
  // runs.
  static std::vector<SystemInfo> list;
  return list;
}

}  // namespace

void init_system_list() {
  rows() = {{0, QStringLiteral("sms"), QStringLiteral("SMS"), true, QStringLiteral("SMS (*.sms *.sg *.mv ")},
            {1, QStringLiteral("gg"), QStringLiteral("Game Gear"), true, QStringLiteral("Game Gear (*.gg *.sms ")},
            {2, QStringLiteral("sg"), QStringLiteral("SG-1000"), true, QStringLiteral("SG-1000 (*.sg *.mv ")}};
}

std::vector<SystemInfo> system_list() { return rows(); }
