// Writes and checks the Zudorovod Iviz scenario file.
//
//   zudorovod_scenarios generate [--out FILE] [--seed N] [--lines N] [--threads N]
//   zudorovod_scenarios check [--file FILE] [--threads N]
//
// The file defaults to the shipped resource. `check` exits with 1 when a line differs from
// its exact recomputation (the built-in lines are only reported) and 2 on a usage or file
// error.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/zudorovod_scenarios.h"

namespace {

namespace zs = ZudorovodIvizScenarios;

const char* const kDefaultFile = TRAINER_RESOURCE_DIR "/Scenarios/ZudorovodIvizScenarios.csv";

// Returns the exit code for usage errors, so callers can return its result directly. An empty
// problem prints the usage text alone.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "zudorovod_scenarios: " << problem << "\n";
  std::cerr
      << "usage: zudorovod_scenarios generate [--out FILE] [--seed N] [--lines N] [--threads N]\n"
         "       zudorovod_scenarios check [--file FILE] [--threads N]\n";
  return 2;
}

// Accepts digits only: a sign, a trailing character or a number beyond 64 bits fails. `value` may
// already be changed on failure, as with "12x", so read it only after true.
bool ParseUnsigned(const std::string& text, uint64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Writes beside the target and renames, so a failed run never leaves half a file.
bool WriteFile(const std::string& path, const std::string& text) {
  // Sits in the target's directory, so the rename normally stays within one file system.
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the rename; some platforms refuse to rename an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
      return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

int Check(const std::string& path, int threads) {
  // Binary mode keeps carriage returns visible to the character-for-character comparison.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "zudorovod_scenarios: cannot read " << path << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The temporary string lives until this statement ends, and the report holds its own copies of
  // the texts, so nothing refers to it later.
  const zs::CheckReport report = zs::Check(text.str(), threads);
  for (const auto& b : report.builtIns) {
    // Needs no test for an empty result, since only lines that parsed are put among the built-ins.
    const int players = zs::ParseLine(b.text)->spot.players;
    std::printf(
        "built-in line %d: %s\n  file %.4f, exact %s (%+.4f), band %d by the file, %d exact\n",
        b.lineNumber, b.text.c_str(), b.fileEquity, zs::FormatPercent(b.exactEquity).c_str(),
        b.fileEquity - b.exactEquity, zs::BandOf(players, b.fileEquity),
        zs::BandOf(players, b.exactEquity));
  }
  for (const auto& d : report.differences)
    std::printf("line %d differs:\n  found    %s\n  expected %s\n", d.lineNumber, d.found.c_str(),
                d.expected.c_str());
  std::printf("%d lines checked, %zu built-in, %zu different\n", report.lines,
              report.builtIns.size(), report.differences.size());
  return report.Clean() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("");
  const std::string command = argv[1];
  if (command != "generate" && command != "check") return Usage("unknown command " + command);
  std::string path = kDefaultFile;
  zs::GenerateOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    // Options come strictly in pairs; the value is taken by the extra `++i` below.
    if (i + 1 >= argc) return Usage(flag + " needs a value");
    const std::string value = argv[++i];
    uint64_t number = 0;
    // Each branch tests the command, the flag and the value together, so a valid flag with a bad
    // number, or one meant for the other command, ends in the usage error.
    if ((flag == "--out" && command == "generate") || (flag == "--file" && command == "check")) {
      path = value;
    } else if (flag == "--threads" && ParseUnsigned(value, number) && number <= 1024) {
      options.threads = static_cast<int>(number);
    } else if (flag == "--seed" && command == "generate" && ParseUnsigned(value, number)) {
      options.seed = number;
    } else if (flag == "--lines" && command == "generate" && ParseUnsigned(value, number) &&
               number >= 1 && number <= 100000) {
      // The upper bound also keeps GenerateGroup's `20 * wanted` well inside int, at 2,000,000 at
      // most.
      options.linesPerGroup = static_cast<int>(number);
    } else {
      return Usage("bad option " + flag + " " + value);
    }
  }
  if (command == "check") return Check(path, options.threads);
  if (!WriteFile(path, zs::GenerateFile(options))) {
    std::cerr << "zudorovod_scenarios: cannot write " << path << "\n";
    return 2;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}
