// The worker thread of a build and the window thread's loop that shows its lines.
#include "forms/services/background_build.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

buildtools::BuildOutcome RunToolsInBackground(
    const std::vector<buildtools::ToolStep>& steps, platform::ToolRunner& runner,
    const buildtools::HintTable& hints,
    const std::function<void(std::vector<buildtools::LogLine>&)>& show) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<buildtools::LogLine> pending;
  bool done = false;
  std::exception_ptr failure;
  buildtools::BuildOutcome outcome;

  std::thread worker([&] {
    try {
      outcome = buildtools::RunToolSteps(steps, runner, hints, [&](buildtools::LogLine line) {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(line));
        arrived.notify_one();
      });
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex);
    done = true;
    arrived.notify_one();
  });

  // Lines are shown at most once a frame while the tools run: a flood of lines
  // then costs a few large batches rather than a repaint per line.
  constexpr auto kFrame = std::chrono::milliseconds(16);
  std::vector<buildtools::LogLine> batch;
  bool finished = false;
  auto lastShown = std::chrono::steady_clock::now() - kFrame;
  while (!finished) {
    {
      std::unique_lock lock(mutex);
      arrived.wait_for(lock, kFrame, [&] { return done || !pending.empty(); });
      if (!done) arrived.wait_until(lock, lastShown + kFrame, [&] { return done; });
      batch.swap(pending);
      finished = done && batch.empty();
    }
    if (!batch.empty()) {
      try {
        show(batch);
      } catch (...) {
        // The tools run on; their end is still awaited before anything leaves here.
        worker.join();
        throw;
      }
      batch.clear();
      lastShown = std::chrono::steady_clock::now();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return outcome;
}
