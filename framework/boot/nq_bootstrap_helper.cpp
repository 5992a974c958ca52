/*
 * Walks an object tree and runs the initialisers found there one at a time, spreading the work
 * over frames. AutoBootstrapCR takes the component list from GatherBootstrappableObjects once,
 * then awaits InvokeInitializer for each entry. Any initialiser may destroy objects, so
 * components, root and bootstrapper are held by handle across waits and read again when needed.
 */
#include "framework/boot/nq_bootstrap_helper.h"

#include <cstdint>
#include <exception>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/boot/bootstrappable.h"
#include "framework/zj_debug.h"

namespace {

void ReportFailure(const std::string& componentText, const char* what) {
  ZJDebug::LogError(std::string(NQBootstrapHelper::kInitializerFailed) + componentText + ": " +
                    what);
}

// Runs a routine initialiser nested, so that an exception escaping it lands here (logged
// through the facade) instead of stopping the boot.
engine::Routine Guarded(engine::Routine routine, std::string componentText) {
  try {
    co_await std::move(routine);
  } catch (const std::exception& e) {
    ReportFailure(componentText, e.what());
  } catch (...) {
    ReportFailure(componentText, "unknown error");
  }
}

}  // namespace

std::vector<NQBootstrapHelper::Bootstrappable> NQBootstrapHelper::GatherBootstrappableObjects(
    const engine::SceneObject* root) {
  std::vector<Bootstrappable> out;
  if (!root) return out;
  for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true)) {
    // The plain kind is tested first, so a component implementing both interfaces is listed once,
    // as plain, and its routine is not run.
    if (dynamic_cast<IBootstrappable*>(c)) {
      out.push_back({false, engine::Handle<engine::Component>(c)});
    } else if (dynamic_cast<IBootstrappableCoroutine*>(c)) {
      out.push_back({true, engine::Handle<engine::Component>(c)});
    }
  }
  return out;
}

engine::Routine NQBootstrapHelper::InvokeInitializer(engine::Component* bootstrapperPtr,
                                                     engine::SceneObject* rootObj,
                                                     Bootstrappable bs) {
  const engine::Handle<engine::Component> bootstrapper(bootstrapperPtr);
  engine::Component* c = bs.component.Get();
  // A component that is gone, or without the initialiser of its kind, is passed over after its
  // frame like one without a public NQInitialize.
  auto* plain = c && !bs.coroutine ? dynamic_cast<IBootstrappable*>(c) : nullptr;
  auto* routineKind = c && bs.coroutine ? dynamic_cast<IBootstrappableCoroutine*>(c) : nullptr;
  if (plain) {
    try {
      plain->NQInitialize();
    } catch (const std::exception& e) {
      ReportFailure(c->Text(), e.what());
    } catch (...) {
      ReportFailure(c->Text(), "unknown error");
    }
  } else if (routineKind) {
    // Copied now because the component may be destroyed while its routine runs, and a later
    // failure still has to name it.
    const std::string text = c->Text();
    engine::Routine routine;
    // This covers a throw from the call that makes the routine; Guarded covers what is thrown
    // while it runs.
    try {
      routine = routineKind->NQInitializeRoutine();
    } catch (const std::exception& e) {
      ReportFailure(text, e.what());
    } catch (...) {
      ReportFailure(text, "unknown error");
    }
    // Read after the call above, which may itself have destroyed the bootstrapper; without a host
    // the routine is dropped unstarted.
    engine::Component* host = bootstrapper.Get();
    if (routine.Valid() && host) {
      engine::RoutineHandle running = host->StartRoutine(Guarded(std::move(routine), text));
      co_await running;
    }
  }
  // Reached on every path, failures included, so each entry costs at least one frame.
  co_await engine::NextFrame();
}

engine::Routine NQBootstrapHelper::AutoBootstrapCR(engine::Component* bootstrapperPtr,
                                                   engine::SceneObject* root, bool verbose) {
  const engine::Handle<engine::Component> bootstrapper(bootstrapperPtr);
  const engine::Handle<engine::SceneObject> rootHandle(root);
  // The list is fixed here: components added to the tree during the walk are not initialised by
  // it.
  const std::vector<Bootstrappable> list = GatherBootstrappableObjects(root);
  // World and name are taken up front because the root may be destroyed during the walk. A null
  // root gives an empty list, so the null world is never used and only the final frame is spent.
  engine::World* world = root ? &root->world() : nullptr;
  const std::string rootName = root ? root->Name() : std::string();
  for (const Bootstrappable& bs : list) {
    const int startFrame = world->time().FrameCount();
    const double started = world->WallSeconds();
    // Read before the initialiser runs, since the component may be gone by the time the log line
    // is written.
    const std::string text = bs.component ? bs.component->Text() : std::string("null");
    // With the bootstrapper gone this passes null: plain initialisers still run, but routines are
    // not started.
    co_await InvokeInitializer(bootstrapper.Get(), rootHandle.Get(), bs);
    if (verbose) {
      const int frame = world->time().FrameCount();
      const int64_t ms = static_cast<int64_t>((world->WallSeconds() - started) * 1000.0);
      const int frames = frame - startFrame;
      // The division is in whole numbers: 50 ms over 3 frames logs 16. With no frame elapsed the
      // total is logged instead, which avoids dividing by zero.
      ZJDebug::LogFormat(kVerboseFormat, frame, rootName, text, ms, frames > 0 ? ms / frames : ms);
    }
  }
  co_await engine::NextFrame();
}

engine::Routine NQBootstrapHelper::BootstrapObjectFromPrefab(engine::Component* bootstrapperPtr,
                                                             std::string templatePath,
                                                             engine::SceneObject* parent) {
  const engine::Handle<engine::Component> bootstrapper(bootstrapperPtr);
  // The world comes from the bootstrapper, else from the parent, else the current one; with none,
  // nothing is created and no frame is spent.
  engine::World* world = bootstrapperPtr ? &bootstrapperPtr->world()
                         : parent        ? &parent->world()
                                         : engine::World::Current();
  if (!world) co_return;
  engine::SceneObject* go = engine::TemplateRegistry::Of(*world).Instantiate(templatePath, parent);
  if (!go) co_return;  // the template registry has reported it
  co_await AutoBootstrapCR(bootstrapper.Get(), go, false);
}
