// Draws a print on a thread of its own, so that the window answers while hundreds of pages
// are laid out and drawn.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "editor/print_document.h"

class QPrinter;
class QThread;

class PrintJob : public QObject {
  Q_OBJECT

 public:
  // Starts at once. `done` runs on the thread of `parent` with PaintDocument's answer (the
  // text's page count, 0 when the printer could not be started); the job then deletes itself.
  PrintJob(std::unique_ptr<QPrinter> printer, PrintSource source, std::function<void(int)> done,
           QObject* parent);
  // A job destroyed before it ended (its window closed) stops after the page being drawn,
  // and `done` is not called.
  ~PrintJob() override;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

 private:
  std::unique_ptr<QPrinter> printer_;
  PrintSource source_;
  std::function<void(int)> done_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> pages_{0};
  std::unique_ptr<QThread> thread_;
};
