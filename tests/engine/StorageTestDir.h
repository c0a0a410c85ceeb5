// The storage tests' temporary directory and file helpers.
#pragma once

#include "tests/support/TempDir.h"

namespace storage_test {
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
}  // namespace storage_test
