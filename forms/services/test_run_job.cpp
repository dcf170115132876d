// The worker thread of a test run and the queued calls that bring its verdicts back.
#include "forms/services/test_run_job.h"

#include <QMetaObject>

TestRunJob::TestRunJob(std::string program, std::vector<testrun::TestFiles> tests,
                       testrun::TestSettings settings, ResultHandler onResult, DoneHandler onDone,
                       QObject* parent)
    : QObject(parent), onResult_(std::move(onResult)), onDone_(std::move(onDone)) {
  worker_ = std::thread([this, program = std::move(program), tests = std::move(tests), settings] {
    // A call queued to this object is dropped when the job is destroyed first.
    testrun::RunTests(
        program, tests, settings,
        [this](const testrun::TestResult& result) {
          QMetaObject::invokeMethod(
              this,
              [this, result] {
                if (onResult_) onResult_(result);
              },
              Qt::QueuedConnection);
        },
        &cancel_);
    QMetaObject::invokeMethod(
        this,
        [this] {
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
