/*
 * Boots a loader's own tree, then its listed objects, its links and its templates, one strictly
 * after another, handing each tree to NQBootstrapHelper::AutoBootstrapCR. The coroutine can
 * outlive the loader, so a weak handle taken before the first wait is tested after each await, and
 * the boot ends quietly once it reads null. Callers learn of the end through OnBootstrappersDone
 * first and the completion callback last.
 */
#include "framework/boot/nq_base_loader.h"

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/boot/nq_bootstrap_helper.h"
#include "framework/zj_debug.h"

engine::Routine NQBaseLoader::DoCustomBootstrap() {
  co_return;
}

engine::Routine NQBaseLoader::DoBootstrap(NQBootstrapDependencies* dependencies,
                                          Completion completionCallback) {
  // `this` is touched only after checking that the loader is still there.
  const engine::Handle<NQBaseLoader> self(this);
  co_await engine::NextFrame();
  if (!self) co_return;

  co_await NQBootstrapHelper::AutoBootstrapCR(this, Owner(), Verbose);
  if (!self) co_return;

  const auto initializables = Initializables;  // the lists may change while they boot
  for (const auto& entry : initializables) {
    engine::SceneObject* go = entry.Get();
    if (!go) {
      ZJDebug::LogError(kInitializableNull);
      continue;
    }
    if (Verbose) ZJDebug::Log("DoBootstrap: " + go->Name());
    co_await NQBootstrapHelper::AutoBootstrapCR(this, go, Verbose);
    if (!self) co_return;
  }

  const auto links = InitializableLinks;
  for (const auto& link : links) {
    // Resolved only when its turn comes, after the trees before it have booted.
    engine::SceneObject* go = link.LinkedGO();
    if (!go) {
      ZJDebug::LogError("Initializable link " + link.TagName + " is NULL");
      continue;
    }
    if (Verbose) ZJDebug::Log("DoBootstrap: " + go->Name());
    co_await NQBootstrapHelper::AutoBootstrapCR(this, go, Verbose);
    if (!self) co_return;
  }

  const auto templates = PrefabsToCreate;
  for (const std::string& path : templates) {
    engine::SceneObject* go = engine::TemplateRegistry::Of(world()).Instantiate(path);
    if (!go) {
      ZJDebug::LogError(std::string(kTemplateNotInstantiated) + path);
      continue;
    }
    go->SetParent(Owner(), /*keepWorldPlacement=*/true);
    co_await NQBootstrapHelper::AutoBootstrapCR(this, go, false);
    if (!self) co_return;
  }

  if (OnBootstrappersDone.HasSubscribers()) OnBootstrappersDone.Invoke();
  // A subscriber may have destroyed the loader, and the next call goes through `this`.
  if (!self) co_return;

  co_await DoCustomBootstrap();
  if (!self) co_return;

  // An empty callback is allowed; calling an empty std::function would throw.
  if (completionCallback) completionCallback();
}
