#pragma once

// The large random loops of the tests run a share of their count under emulation (the
// cross-built tests under qemu-user), where every step costs tens of times more; the counts
// of rare cases they expect shrink with them.
#ifdef BRUSVENA_EMULATED_TESTS
constexpr int kLoopShare = 4;
#else
constexpr int kLoopShare = 1;
#endif

constexpr int Shared(int count) { return count / kLoopShare; }
