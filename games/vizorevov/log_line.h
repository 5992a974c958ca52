#pragma once
// A log line assembled in a fixed buffer: the solver logs on every analysis and must not
// allocate or pay for printf's float formatting.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace VizoRevov {

class LogLine {
 public:
  LogLine& operator<<(std::string_view text) {
    for (char c : text) Put(c);
    return *this;
  }
  LogLine& operator<<(int value) {
    char digits[12];
    int n = 0;
    int64_t v = value;
    if (v < 0) {
      Put('-');
      v = -v;
    }
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    while (n) Put(digits[--n]);
    return *this;
  }
  // Fixed-point with four decimals ("12.3457"); "NaN" when not a number.
  LogLine& Fixed4(double value) {
    if (std::isnan(value)) return *this << "NaN";
    const int64_t scaled = std::llround(value * 10000.0);
    *this << static_cast<int>(scaled / 10000) << ".";
    const int frac = static_cast<int>(scaled % 10000);
    for (int d = 1000; d > 0; d /= 10) Put(static_cast<char>('0' + frac / d % 10));
    return *this;
  }
  std::string_view View() const { return {buffer_, size_}; }

 private:
  void Put(char c) {
    if (size_ < sizeof buffer_) buffer_[size_++] = c;
  }
  char buffer_[160];
  size_t size_ = 0;
};

}  // namespace VizoRevov
