/*
 * Keeps wrong-password counts in the store under three keys built from the login kind, the address
 * and the account, all read and raised at the one `now_` given at construction. AddressRefused
 * needs no account; SetAccount must come before AccountRefused. Until then, or with an empty id,
 * Failed counts the address alone.
 */
#include "server/password_limits.h"

namespace server {

PasswordLimits::PasswordLimits(Store& store, const LimitSettings& limits, const std::string& kind,
                               const std::string& address, int64_t now)
    : store_(store),
      limits_(limits),
      kind_(kind),
      address_(address),
      now_(now),
      addressScope_(kind + "-address:" + address) {}

bool PasswordLimits::AddressRefused() const {
  return store_.Hits(addressScope_, now_, limits_.failureWindowMs) >= limits_.failuresPerAddress;
}

void PasswordLimits::SetAccount(const std::string& accountId) {
  accountScope_ = accountId.empty() ? "" : kind_ + "-account:" + accountId;
  pairScope_ = accountId.empty() ? "" : kind_ + "-pair:" + accountId + ":" + address_;
}

bool PasswordLimits::AccountRefused() const {
  if (accountScope_.empty()) return false;
  const int64_t window = limits_.failureWindowMs;
  const int64_t pairFailures = store_.Hits(pairScope_, now_, window);
  if (pairFailures == 0) return false;
  const bool targeted = store_.Hits(accountScope_, now_, window) >= limits_.failuresPerAccount;
  // With limits of 10 per account and 3 when targeted, an address with 4 failures passes at 9
  // account failures and is refused at 10.
  return pairFailures >= (targeted ? limits_.failuresWhenTargeted : limits_.failuresPerAccount);
}

void PasswordLimits::Failed() const {
  const int64_t window = limits_.failureWindowMs;
  store_.Hit(addressScope_, now_, window);
  if (accountScope_.empty()) return;
  store_.Hit(accountScope_, now_, window);
  store_.Hit(pairScope_, now_, window);
}

void PasswordLimits::Succeeded() const {
  // The address and account counts stay.
  if (!pairScope_.empty()) store_.ClearHits(pairScope_);
}

}  // namespace server
