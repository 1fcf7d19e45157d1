/*
 * Checks the table that makes a host from its name. A known name gives a host, and an unknown one
 * is refused with a message listing the choices.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "hosts/host_table.h"

namespace {

TEST(HostTable, NamesEveryHost) { EXPECT_EQ(hosts::HostNames(), "terminal, window or headless"); }

TEST(HostTable, RefusesANameItDoesNotHoldNamingThoseItDoes) {
  try {
    hosts::MakeHost("desktop\x01", "test.pak");
    FAIL() << "no refusal";
  } catch (const std::invalid_argument& e) {
    // The control byte is shown as an escape, not sent raw.
    EXPECT_STREQ(e.what(), "JOX_HOST must be terminal, window or headless, not 'desktop\\x01'");
  }
}

TEST(HostTable, MakesTheHostOfTheName) {
  const std::unique_ptr<hosts::Host> host = hosts::MakeHost("headless", "test.pak");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Time(), machine::TimeMode::Virtual);
}

}  // namespace
