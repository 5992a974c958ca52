#pragma once
// The player's public IP address, needed by the prize claim and the operator account check.
//
// `GetExternalIpAddress` answers exactly once: at once with the address cached in the local
// cache (`ExternalIpAddress`, kept until sign-out), otherwise after asking the lookup services
// one at a time, in their order, each with a plain GET carrying the "User-Agent" header below:
// - a service whose request cannot be made, fails, answers with a status other than 2xx, does
//   not answer within the time-out, or answers with a text that is not an address, is skipped
//   for the next;
// - an answer's text up to its first line break, trimmed of spaces, tabs and carriage returns,
//   must be a well-formed IPv4 or IPv6 address; the first one is cached and given to OnSuccess;
// - after the last service, OnFailure.
// The requests run off the main thread; the answer comes on the main thread in the frame pump
// of the current world (no world: OnFailure at once, logged).
//
// The services and the time-out are settings: the text resource "Settings/IpLookup"
// ({"Services": [...], "TimeoutSeconds": 5.0}); tests set their own with `SetSettings`.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/type_info.h"

class IpGrabber {
 public:
  static constexpr std::string_view UserAgent =
      "Mozilla/4.0 (Compatible; Windows NT 5.1; MSIE 6.0) (compatible; MSIE 6.0; Windows NT 5.1; "
      ".NET CLR 1.1.4322; .NET CLR 2.0.50727)";
  static constexpr std::string_view SettingsResource = "Settings/IpLookup";

  struct Settings {
    std::vector<std::string> Services;
    float TimeoutSeconds = 5.0f;
    static const engine::TypeInfo& StaticType();
  };

  using SuccessCallback = std::function<void(const std::string& address)>;
  using FailureCallback = std::function<void()>;

  static void GetExternalIpAddress(SuccessCallback OnSuccess, FailureCallback OnFailure);

  // The settings in force: those set, else the resource's (read once; a missing or unreadable
  // resource is logged and gives no services).
  static const Settings& CurrentSettings();
  // Null: back to the resource.
  static void SetSettings(std::optional<Settings> settings);

  // The address in a service's answer, or nothing (see above).
  static std::optional<std::string> ReadAddress(std::string_view answer);
};
