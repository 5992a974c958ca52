/*
 * Finds the public IP address by asking web services in turn, with the local cache in front.
 * GetExternalIpAddress returns a cached address at once; otherwise it puts a copy of the settings
 * and both callbacks into a shared Lookup and passes it to Ask. Ask sends one request, and its
 * reply handler either stores and reports the address or moves the index on and calls Ask again.
 * ReadAddress decides whether a reply counts as an address.
 */
#include "data/ip_grabber.h"

#include <arpa/inet.h>

#include <memory>
#include <utility>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/net/http_client.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

namespace {

// Holds the settings given to SetSettings; while it is empty, CurrentSettings falls back to the
// resource.
std::optional<IpGrabber::Settings>& SetSettingsSlot() {
  static std::optional<IpGrabber::Settings> settings;
  return settings;
}

const IpGrabber::Settings& ResourceSettings() {
  // The lambda runs on the first call only and its result is kept, even a failed one: Services
  // then stays empty, and lookups fail until SetSettings supplies a list.
  static const IpGrabber::Settings settings = [] {
    IpGrabber::Settings read;
    std::optional<std::string> text = engine::LoadTextResource(IpGrabber::SettingsResource);
    if (!text)
      ZJDebug::LogError("No IP lookup settings at " + std::string(IpGrabber::SettingsResource));
    else if (!engine::json::Deserialize(*text, read))
      ZJDebug::LogError("Unreadable IP lookup settings at " +
                        std::string(IpGrabber::SettingsResource));
    return read;
  }();
  return settings;
}

// One lookup in progress: the service being asked and the caller's callbacks.
struct Lookup {
  IpGrabber::Settings settings;
  size_t index = 0;
  IpGrabber::SuccessCallback onSuccess;
  IpGrabber::FailureCallback onFailure;
};

void Ask(engine::World& world, std::shared_ptr<Lookup> lookup) {
  // Also covers an empty list: with no services, 0 >= 0 holds on the first call and onFailure runs
  // before any request is sent.
  if (lookup->index >= lookup->settings.Services.size()) {
    if (lookup->onFailure) lookup->onFailure();
    return;
  }
  engine::net::HttpRequest request;
  request.url = lookup->settings.Services[lookup->index];
  request.headers = {{"User-Agent", std::string(IpGrabber::UserAgent)}};
  request.timeoutSeconds = lookup->settings.TimeoutSeconds;
  request.maxBodyBytes = 4096;
  // The captured pointer keeps the Lookup alive between requests. The world is captured by
  // reference, so it must still exist when the reply is handled.
  engine::net::HttpClient::Of(world).Send(request, [&world, lookup](
                                                       const engine::net::HttpResponse& response) {
    std::optional<std::string> address;
    if (response.Ok()) address = IpGrabber::ReadAddress(response.body);
    if (address) {
      // Stored before the callback runs, so a callback that asks for the address again gets it
      // from the cache.
      PersistentDataStorage::LocalCache().ExternalIpAddress = *address;
      if (lookup->onSuccess) lookup->onSuccess(*address);
      return;
    }
    ZJDebug::LogWarning("IP lookup service " + std::to_string(lookup->index + 1) +
                        " gave no address" + (response.error.empty() ? "" : ": " + response.error));
    // Must come before Ask, or the same service would be asked again without end. With two
    // services the index goes 0, 1, 2, and at 2 Ask reports failure.
    ++lookup->index;
    Ask(world, lookup);
  });
}

}  // namespace

const engine::TypeInfo& IpGrabber::Settings::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<Settings>("IpGrabber+Settings")
                                           .Field("Services", &Settings::Services)
                                           .Field("TimeoutSeconds", &Settings::TimeoutSeconds)
                                           .Done();
  return type;
}

const IpGrabber::Settings& IpGrabber::CurrentSettings() {
  const auto& set = SetSettingsSlot();
  return set ? *set : ResourceSettings();
}

void IpGrabber::SetSettings(std::optional<Settings> settings) {
  SetSettingsSlot() = std::move(settings);
}

std::optional<std::string> IpGrabber::ReadAddress(std::string_view answer) {
  std::string_view line = answer.substr(0, answer.find('\n'));
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return std::nullopt;
  // For " abc\r" the first kept position is 1 and the last is 3, so the length is 3 - 1 + 1 = 3.
  line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  // inet_pton needs a null-terminated string, which a string_view does not promise.
  const std::string text(line);
  // Sized for an IPv6 address, the larger of the two. The bytes are not used; only the parse
  // result matters, and the text is returned as the service wrote it.
  unsigned char buffer[16];
  if (inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
      inet_pton(AF_INET6, text.c_str(), buffer) == 1)
    return text;
  return std::nullopt;
}

void IpGrabber::GetExternalIpAddress(SuccessCallback OnSuccess, FailureCallback OnFailure) {
  const std::optional<std::string>& cached = PersistentDataStorage::LocalCache().ExternalIpAddress;
  if (cached && !cached->empty()) {
    if (OnSuccess) OnSuccess(*cached);
    return;
  }
  engine::World* world = engine::World::Current();
  if (!world) {
    ZJDebug::LogError("IP lookup without a world to answer in");
    if (OnFailure) OnFailure();
    return;
  }
  auto lookup = std::make_shared<Lookup>();
  // Copied, so a SetSettings call during the lookup cannot change the list that the index runs
  // through.
  lookup->settings = CurrentSettings();
  lookup->onSuccess = std::move(OnSuccess);
  lookup->onFailure = std::move(OnFailure);
  Ask(*world, std::move(lookup));
}
