// Runs a piece of a test in a forked child, so that what the child does to its process (a lower file
// size limit, an unprivileged user) stays there, and hands its texts back to the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace strlenbv::testing_support {

struct ChildOutcome {
  bool exitedNormally = false;  // the body returned (no crash, no signal)
  std::vector<std::string> texts;
};

// Forks; the child runs `body` and sends the texts it returns; the parent waits for it.
ChildOutcome RunInChild(const std::function<std::vector<std::string>()>& body);

// In a child only: as root, becomes the unprivileged user "nobody", for whom file permissions hold.
// False when that fails.
bool DropPrivileges();

}  // namespace strlenbv::testing_support
