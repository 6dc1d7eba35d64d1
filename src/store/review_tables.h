#pragma once

#include "store/own_tables.h"

namespace store {

// Each reviewed question's memory state, derived from the learning record and
// kept only to save replaying it: dropped and rebuilt from the record whenever
// it is missing, damaged or of an older layout.
const OwnTableSet& reviewTables();

} // namespace store
