/*
 * Collects calls under a mutex and runs them in a batch when the world's frame starts. Queue and
 * posters share the inbox, so a poster can still lock it and find it closed after the queue is
 * gone.
 */
#include "engine/core/main_thread_queue.h"

#include <utility>

#include "engine/core/world.h"

namespace engine {

MainThreadQueue::MainThreadQueue(World& world) : world_(world) {
  frameToken_ = world_.frameStart.Add([this] { RunPending(); }, this);
}

MainThreadQueue::~MainThreadQueue() {
  world_.frameStart.Remove(frameToken_);
  // Declared outside the locked block so the dropped calls are destroyed after the mutex is
  // released; their destructors may run code that posts.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->closed = true;
    dropped.swap(inbox_->calls);
  }
}

MainThreadQueue& MainThreadQueue::Of(World& world) {
  return world.Service<MainThreadQueue>();
}

bool MainThreadQueue::Poster::Post(std::function<void()> call) const {
  if (!inbox_ || !call) return false;
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  if (inbox_->closed) return false;
  inbox_->calls.push_back(std::move(call));
  return true;
}

size_t MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    // Taking the whole batch lets the calls run unlocked, so a call can post without deadlock, and
    // its post lands in the next batch.
    calls.swap(inbox_->calls);
  }
  for (auto& call : calls) call();
  return calls.size();
}

}  // namespace engine
