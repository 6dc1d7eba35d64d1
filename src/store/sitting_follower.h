#pragma once

#include "store/bank.h"

namespace store {

// Work that keeps what is derived from the learning record in step with it
// (the review schedule's cache), run by recordSitting() in the sitting's
// transaction after its rows are written. It must not throw: what it derives
// can be made again. The layers that derive it sit above this one, so they
// register it here.
using SittingFollower = void (*)(Bank& bank);
void setSittingFollower(SittingFollower follower);

} // namespace store
