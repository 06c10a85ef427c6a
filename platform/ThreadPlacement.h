#pragma once

#include <thread>

// Where SideThread's thread may run; each system does what it must
// (ThreadPlacementPosix.cpp, ThreadPlacementWin32.cpp).
namespace corvane::os {

// Keeps `thread` off the processor that the calling thread runs on, where
// there is another one it may use.
void keepOffCallersProcessor(std::thread& thread);

// Lets `thread` run on every processor the process may use.
void allowEveryProcessor(std::thread& thread);

}  // namespace corvane::os
