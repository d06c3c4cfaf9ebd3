#pragma once

// Root opens, writes and removes every file whatever its modes, so a check of what an ordinary
// user cannot do proves nothing when the suite runs as root, as it does in CI.
//
// Called first in such a test: when this process is root, runs the current test again, alone, in
// a new run of this program as the user "nobody" (its temporary folder and home a new folder that
// user owns), fails the test with that run's output unless it passed, and returns true: the test
// returns then. False when this process is not root: the test goes on and checks by itself.
bool checkedAsUnprivilegedUser();
