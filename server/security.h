#pragma once
// Random tokens, hashes and password hashing for the service.
//
// - Tokens (session tickets, recovery tokens) are 256 random bits from libsodium, written as 64
//   lower-case hexadecimal characters; only their SHA-256 is stored.
// - Passwords are hashed with Argon2id (libsodium's string form, which carries its own salt and
//   cost, so a hash made with any cost verifies). At most a few hashes run at once: each one
//   takes the cost's memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// False (with a message on stderr) when libsodium cannot start; call once before serving.
bool InitSecurity();

std::string RandomToken();
// 16 upper-case hexadecimal characters.
std::string NewAccountId();
bool IsTokenText(std::string_view text);

std::string Sha256Hex(std::string_view text);

struct PasswordCost {
  uint64_t opsLimit;
  size_t memLimitBytes;
  // libsodium's interactive cost (the default) and its smallest one (tests).
  static PasswordCost Interactive();
  static PasswordCost Minimal();
};

// The hash text, or empty when hashing failed (out of memory).
std::string HashPassword(std::string_view password, const PasswordCost& cost);
bool VerifyPassword(const std::string& hash, std::string_view password);
// Spends the time of a verification without a stored hash, so that an unknown e-mail address
// answers as slowly as a wrong password.
void VerifyAgainstNothing(std::string_view password, const PasswordCost& cost);

}  // namespace server
