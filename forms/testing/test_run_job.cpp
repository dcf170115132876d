// The worker thread of a test run and the queued calls that bring its verdicts back.
#include "forms/testing/test_run_job.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>

TestRunJob::TestRunJob(std::string program, std::vector<testrun::TestFiles> tests,
                       testrun::TestSettings settings, ResultHandler onResult, DoneHandler onDone,
                       QObject* parent)
    : QObject(parent), onResult_(std::move(onResult)), onDone_(std::move(onDone)) {
  worker_ = std::thread([this, program = std::move(program), tests = std::move(tests), settings] {
    // The runner gives the verdicts in the tests' order, so the n-th belongs to the n-th test.
    std::size_t next = 0;
    // A call queued to this object is dropped when the job is destroyed first.
    testrun::RunTests(
        program, tests, settings,
        [this, &tests, &next](const testrun::TestResult& result) {
          const testrun::TestFiles files = next < tests.size() ? tests[next] : testrun::TestFiles{};
          ++next;
          QMetaObject::invokeMethod(
              this,
              [this, files, result] {
                if (onResult_) onResult_(files, result);
              },
              Qt::QueuedConnection);
        },
        &cancel_);
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!running_) return;
          if (worker_.joinable()) worker_.join();
          running_ = false;
          // The handler may destroy the job: it runs from a copy.
          const DoneHandler done = onDone_;
          if (done) done();
        },
        Qt::QueuedConnection);
  });
}

TestRunJob::~TestRunJob() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void TestRunJob::Stop() { cancel_ = true; }

void TestRunJob::StopAndWait() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  // Every call the worker queued is waiting now; they are delivered here, in their order,
  // the last of them being the end of the run.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
