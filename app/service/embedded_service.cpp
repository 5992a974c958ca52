#include "app/service/embedded_service.h"

#include <algorithm>
#include <vector>

#include "data/data_backend.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"
#include "server/embedded_server.h"

std::unique_ptr<EmbeddedService> EmbeddedService::Start(const BackendSettings& settings,
                                                        const std::string& dataFolder,
                                                        std::string* error, int port) {
  server::ServerSettings service;
  service.host = "127.0.0.1";
  service.port = port;
  service.database = "sqlite:" + dataFolder + "/" + kDatabaseFileName;
  // One app, one player: a few threads and connections are plenty.
  service.threads = 8;
  service.databasePool = 4;
  // Skipping days on the player's clock is a debug feature: only the debug build's service takes it.
  service.allowSkipDays = TRAINER_DEBUG_TOOLS != 0;
  std::vector<std::string> titles;
  for (const std::string* id : {&settings.DevTitleId, &settings.QATitleId, &settings.ProductionTitleId,
                                &settings.ProductionTitleIdF2P, &settings.EmailTemplateLocIdDev,
                                &settings.EmailTemplateLocIdQA, &settings.EmailTemplateLocIdProd})
    if (!id->empty() && std::find(titles.begin(), titles.end(), *id) == titles.end()) titles.push_back(*id);
  // The prize catalogue of the real-prize build, as the game ships it.
  std::vector<std::pair<std::string, std::string>> titleData;
  if (auto prizes = engine::LoadTextResource(kPrizeDefinitionsResource))
    titleData.emplace_back(std::string(BackendNames::PrizeDefinitions), *prizes);
  else
    ZJDebug::LogError(std::string("No prize catalogue at ") + kPrizeDefinitionsResource);
  for (const std::string& id : titles) service.titles.push_back({id, titleData});
  // The debug builds' fake operator login takes a session for a bare user name.
  service.operatorSite.debugSessions = TRAINER_DEBUG_TOOLS != 0;

  std::string message;
  auto running = server::EmbeddedServer::Start(service, &message);
  if (!running) {
    ZJDebug::LogError("The embedded back-end service did not start: " + message);
    if (error) *error = message;
    return nullptr;
  }
  std::unique_ptr<EmbeddedService> out(new EmbeddedService());
  out->url_ = running->BaseUrl();
  out->server_ = std::move(running);
  return out;
}

EmbeddedService::~EmbeddedService() { Stop(); }

void EmbeddedService::Stop() {
  if (server_) server_->Stop();
}

server::Store& EmbeddedService::Data() { return server_->Data(); }
