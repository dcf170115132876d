// Runs PaintDocument on a worker thread and reports back on the owner's thread.
#include "editor/print_job.h"

#include <QPrinter>
#include <QThread>

PrintJob::PrintJob(std::unique_ptr<QPrinter> printer, PrintSource source,
                   std::function<void(int)> done, QObject* parent)
    : QObject(parent),
      printer_(std::move(printer)),
      source_(std::move(source)),
      done_(std::move(done)) {
  // QPainter may draw on a QPrinter outside the window's thread; the job touches no widget.
  thread_.reset(QThread::create([this] { pages_ = PaintDocument(source_, *printer_, &cancel_); }));
  connect(thread_.get(), &QThread::finished, this, [this] {
    if (done_) done_(pages_.load());
    deleteLater();
  });
  thread_->start();
}

PrintJob::~PrintJob() {
  cancel_ = true;
  thread_->wait();
}
