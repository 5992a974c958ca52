/*
 * Maps a raw 64-bit claim code to an optional error, with one general error for codes that match
 * no member.
 */
#include "data/prizing_error_codes.h"

#include <limits>

std::optional<PrizingErrorCodes> PrizingErrorFromClaimCode(int64_t code) {
  // Zero is also the value of NotLoggedInToVardel, so success has to be caught before the member
  // lookup.
  if (code == 0) return std::nullopt;
  // The range is checked before narrowing; otherwise 4294967297 would wrap to 1 and pass for a
  // defined member.
  if (code >= std::numeric_limits<int32_t>::min() && code <= std::numeric_limits<int32_t>::max()) {
    const auto member = static_cast<PrizingErrorCodes>(static_cast<int32_t>(code));
    if (engine::IsDefined(member)) return member;
  }
  return PrizingErrorCodes::BackendClaimPrizeError;
}
