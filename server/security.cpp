/*
 * Makes random identifiers and digests as hexadecimal text, and hashes and verifies passwords with
 * a bound on how many run at once. InitSecurity has to succeed before the other functions are
 * used. HashPassword and VerifyPassword each hold one slot of a process-wide gate while they work,
 * and further callers block until a slot is free.
 */
#include "server/security.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace server {
namespace {

std::string ToHex(const unsigned char* bytes, size_t size, bool upper) {
  static const char* lower = "0123456789abcdef";
  static const char* upperDigits = "0123456789ABCDEF";
  const char* digits = upper ? upperDigits : lower;
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // High half first: the byte 0xAF becomes "af".
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

// Bounds the memory that concurrent password hashes take.
class HashGate {
 public:
  explicit HashGate(int slots) : free_(slots) {}
  void Enter() {
    std::unique_lock lock(mutex_);
    // The predicate is tested under the lock, before sleeping and after each wake-up, so a
    // spurious wake-up cannot take a slot that is not there.
    freed_.wait(lock, [&] { return free_ > 0; });
    --free_;
  }
  void Leave() {
    std::lock_guard lock(mutex_);
    ++free_;
    freed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
};

HashGate& Gate() {
  static HashGate gate(4);
  return gate;
}

// Holds a slot for its scope, so every return path gives it back.
struct GateEntry {
  GateEntry() { Gate().Enter(); }
  ~GateEntry() { Gate().Leave(); }
};

}  // namespace

bool InitSecurity() {
  // Only a negative result is a failure; libsodium answers 1 when it is already started.
  if (sodium_init() < 0) {
    std::fprintf(stderr, "trainer-server: libsodium cannot start\n");
    return false;
  }
  return true;
}

std::string RandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return ToHex(bytes, sizeof bytes, false);
}

std::string NewAccountId() {
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  return ToHex(bytes, sizeof bytes, true);
}

// Accepts exactly the form RandomToken writes: 32 bytes as 64 lower-case digits.
bool IsTokenText(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return ToHex(digest, size, false);
}

PasswordCost PasswordCost::Interactive() {
  return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::Minimal() {
  return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

std::string HashPassword(std::string_view password, const PasswordCost& cost) {
  char hash[crypto_pwhash_argon2id_STRBYTES];
  GateEntry entry;
  if (crypto_pwhash_argon2id_str(hash, password.data(), password.size(), cost.opsLimit,
                                 cost.memLimitBytes) != 0)
    return {};
  return hash;
}

// Needs no cost, because the hash text carries its own; it is a std::string because libsodium
// reads it up to its terminating NUL.
bool VerifyPassword(const std::string& hash, std::string_view password) {
  GateEntry entry;
  return crypto_pwhash_argon2id_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// Must not hold a GateEntry itself: the calls inside take their own slots, and threads each
// holding one while waiting for another could block forever.
void VerifyAgainstNothing(std::string_view password, const PasswordCost& cost) {
  // Made on the first call, at that call's cost, and reused afterwards.
  static const std::string decoy = HashPassword("decoy password", cost);
  if (!decoy.empty()) VerifyPassword(decoy, password);
}

}  // namespace server
