// Runs a program on its tests on a thread of its own, handing each verdict to the window's thread.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testrun/test_runner.h"

class TestRunJob : public QObject {
  Q_OBJECT

 public:
  // A verdict with the files of the test it belongs to.
  using ResultHandler = std::function<void(const testrun::TestFiles&, const testrun::TestResult&)>;
  using DoneHandler = std::function<void()>;

  // The handlers are called on the thread that owns the job (the window's),
  // from its event loop: `onResult` after each test, `onDone` once at the end.
  TestRunJob(std::string program, std::vector<testrun::TestFiles> tests,
             testrun::TestSettings settings, ResultHandler onResult, DoneHandler onDone,
             QObject* parent = nullptr);
  // Stops the run and waits for it: the running program ends with all it
  // started, and no handler is called any more.
  ~TestRunJob() override;

  // Ends the running test at once (its verdict "Остановлено"); no further test starts.
  void Stop();
  // Stops as Stop does and waits until the worker has ended; the verdicts it gave
  // and then `onDone` are handed over before this returns (the job may be gone then).
  void StopAndWait();
  bool Running() const { return running_; }

 private:
  ResultHandler onResult_;
  DoneHandler onDone_;
  std::atomic<bool> cancel_{false};
  bool running_ = true;
  std::thread worker_;
};
