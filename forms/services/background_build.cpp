// The worker thread of a build and the window thread's loop that shows its lines.
#include "forms/services/background_build.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Hands the stop to every tool, and starts none once it was asked.
class StoppableRunner : public platform::ToolRunner {
 public:
  StoppableRunner(platform::ToolRunner& inner, const platform::StopFlag& stop)
      : inner_(inner), stop_(stop) {}
  int Run(const platform::Command& command,
          const std::function<void(std::string_view)>& output) override {
    if (stop_.Requested()) throw platform::ToolStoppedError(kBuildStoppedText);
    return inner_.RunStoppable(command, output, stop_);
  }

 private:
  platform::ToolRunner& inner_;
  const platform::StopFlag& stop_;
};

}  // namespace

buildtools::BuildOutcome RunToolsInBackground(
    const std::vector<buildtools::ToolStep>& steps, platform::ToolRunner& runner,
    const buildtools::HintTable& hints, platform::StopFlag& stop,
    const std::function<void(std::vector<buildtools::LogLine>&)>& show) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<buildtools::LogLine> pending;
  bool done = false;
  std::exception_ptr failure;
  buildtools::BuildOutcome outcome;
  StoppableRunner stoppable(runner, stop);

  std::thread worker([&] {
    try {
      outcome = buildtools::RunToolSteps(steps, stoppable, hints, [&](buildtools::LogLine line) {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(line));
        arrived.notify_one();
      });
    } catch (const platform::ToolStoppedError&) {
      std::lock_guard lock(mutex);
      buildtools::LogLine line;
      line.kind = buildtools::LogLineKind::Result;
      line.text = kBuildStoppedText;
      pending.push_back(std::move(line));
      outcome = buildtools::BuildOutcome{};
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
        // The tools are ended; their end is still awaited before anything leaves here.
        stop.Request();
        worker.join();
        throw;
      }
      batch.clear();
      lastShown = std::chrono::steady_clock::now();
    }
    // Input too, so that the stop commands work: the caller keeps typing out.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return outcome;
}
