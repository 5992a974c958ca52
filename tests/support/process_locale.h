#pragma once
// Puts the whole process in a C library locale for a scope, as the web view's start does with
// the one the environment names (setlocale(LC_ALL, "")), and restores the one before.
//
//   testing_support::ProcessLocale turkish("tr_TR.UTF-8");
//   ASSERT_TRUE(turkish.Active()) << turkish.Missing();

#include <clocale>
#include <string>

namespace testing_support {

class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name) : name_(name) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    previous_ = before ? before : "C";
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

  bool Active() const { return active_; }
  std::string Missing() const {
    return "the locale " + name_ + " is not installed (scripts/setup generates it)";
  }

 private:
  std::string name_;
  std::string previous_;
  bool active_ = false;
};

}  // namespace testing_support
