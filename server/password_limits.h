#pragma once
// The limits on wrong passwords, shared by the game's e-mail logins and the operator site's
// logins. Failures count per client address, per account and per (account, address) pair,
// each in its own window that starts with its first failure:
// - an address with `failuresPerAddress` failures waits for this kind of login;
// - an address with `failuresPerAccount` failures on one account waits for that account's;
// - an account with `failuresPerAccount` failures from all addresses together is being guessed
//   at: each address that has failed on it may fail only `failuresWhenTargeted` times;
// - an address that has not failed on the account is never refused for the account's sake, so
//   the owner's right password from a clean address always logs in.
// A right password clears its address's count on the account.

#include <cstdint>
#include <string>

#include "server/server_settings.h"
#include "server/storage/store.h"

namespace server {

class PasswordLimits {
 public:
  // `kind` keeps the counts of one kind of login apart from the others'; `address` is the
  // client's key (AddressKey).
  PasswordLimits(Store& store, const LimitSettings& limits, const std::string& kind,
                 const std::string& address, int64_t now);

  // Before the password is checked: the address alone.
  bool AddressRefused() const;
  // Once the account is known (empty: no such account, only the address counts).
  void SetAccount(const std::string& accountId);
  bool AccountRefused() const;
  void Failed() const;
  void Succeeded() const;

 private:
  Store& store_;
  const LimitSettings& limits_;
  std::string kind_, address_;
  int64_t now_;
  std::string addressScope_, accountScope_, pairScope_;
};

}  // namespace server
