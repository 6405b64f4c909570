#pragma once

#include <cstdint>
#include <string>

// A source cut off in a download or copy still says, in its header, how
// long it was meant to be. Reading stops where the file stops, so the time
// reached tells how much is missing.

// "ends early at 01:30 of 00:03:00" when `reachedUs`, the end of the last
// picture or sound read, falls short of `declaredUs`, the length the header
// states, by more than a second and more than 2 % (the two never agree to
// the frame); empty otherwise or when the length is unknown (0 or less).
std::string EarlyEndText(int64_t declaredUs, int64_t reachedUs);
