/*
 * Reads the build type and market from the command line and passes every other argument through
 * untouched, in order. Values are matched without regard to ASCII case. A bad or missing value is
 * logged and collected as an error while parsing goes on, leaving that setting as it was.
 */
#include "data/build_variant.h"

#include <optional>
#include <string_view>

#include "framework/zj_debug.h"

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<BuildType> BuildFromText(std::string_view text) {
  const std::string v = Lower(text);
  if (v == "f2p") return BuildType::F2P;
  if (v == "rm") return BuildType::RealPrizing;
  return std::nullopt;
}

std::optional<PrizingType> MarketFromText(std::string_view text) {
  const std::string v = Lower(text);
  if (v == "de") return PrizingType::Germany;
  if (v == "es") return PrizingType::Spain;
  if (v == "fr") return PrizingType::France;
  if (v == "generic") return PrizingType::Generic;
  return std::nullopt;
}

}  // namespace

BuildVariantArguments ParseBuildVariantArguments(const std::vector<std::string>& args) {
  BuildVariantArguments out;
  auto fail = [&out](std::string message) {
    ZJDebug::LogError(message);
    out.errors.push_back(std::move(message));
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string_view flag = arg;
    std::optional<std::string> value;
    // Only arguments starting with two dashes are split at the first equals sign: "--build=rm"
    // gives flag "--build" and value "rm". "--build=" gives an empty value, which is reported as
    // not allowed rather than missing.
    if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      flag = std::string_view(arg).substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool isBuild = flag == "--build";
    const bool isMarket = flag == "--market";
    if (!isBuild && !isMarket) {
      out.rest.push_back(arg);
      continue;
    }
    if (!value) {
      // A following flag is not taken as the value.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        // The index stays put, so in "--build --market de" the build flag fails and the market is
        // still read.
        fail(std::string(flag) + " needs a value");
        continue;
      }
      value = args[++i];
    }
    if (isBuild) {
      // A repeated flag overwrites the earlier choice, but an invalid repeat keeps it.
      if (auto build = BuildFromText(*value))
        out.variant.buildType = *build;
      else
        fail("--build must be f2p or rm, not \"" + *value + "\"");
    } else {
      if (auto market = MarketFromText(*value))
        out.variant.prizingType = *market;
      else
        fail("--market must be de, es, fr or generic, not \"" + *value + "\"");
    }
  }
  return out;
}
