// A child process over two anonymous pipes on Windows, with no window, in a job that ends with it.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/pipe_process.h"
#include "platform/win_text.h"

namespace platform {
namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring QuotedArgument(const std::wstring& arg) {
  // An empty argument has to be quoted, because written bare it would vanish from the command line
  // and shift the ones after it.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // The parser takes backslashes literally unless a quote follows them, so a run is held back
    // until the next character is known. Before an embedded quote the run is doubled and one more
    // backslash escapes the quote: one backslash and a quote come out as three backslashes and a
    // quote.
    if (c == L'"')
      quoted.append(backslashes * 2 + 1, L'\\');
    else
      quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::string LastError() { return SystemErrorText(::GetLastError()); }

class WinPipeProcess final : public PipeProcess {
 public:
  WinPipeProcess(HANDLE process, HANDLE job, HANDLE input, HANDLE output, DWORD id)
      : process_(process), job_(job), input_(input), output_(output), id_(id) {}
  ~WinPipeProcess() override {
    // Kill works through the process and job handles, so it has to run before they are closed.
    Kill();
    ::CloseHandle(input_);
    ::CloseHandle(output_);
    ::CloseHandle(process_);
    if (job_ != nullptr) ::CloseHandle(job_);
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      if (!::WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        throw ProcessError("Не удалось передать данные процессу: " + LastError());
      }
      // WriteFile may report fewer bytes than it was given; the loop sends the remainder.
      bytes.remove_prefix(written);
    }
  }

  // Anonymous pipes cannot be waited on with a bound: look, then sleep briefly.
  std::string Read(std::chrono::milliseconds timeout) override {
    if (ended_) return {};
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    while (true) {
      DWORD available = 0;
      // The peek fails once every write end is closed and the pipe is drained, so output the child
      // left behind is still delivered before the end is reported.
      if (!::PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) {
        ended_ = true;
        return {};
      }
      if (available > 0) {
        // The request never exceeds what the peek reported, so ReadFile has data at hand and does
        // not block past the timeout.
        std::string buffer(available < 65536 ? available : 65536, '\0');
        DWORD read = 0;
        if (!::ReadFile(output_, buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                        nullptr)) {
          ended_ = true;
          return {};
        }
        buffer.resize(read);
        return buffer;
      }
      // Checked after the peek, so a zero timeout still collects output that is already there.
      if (::GetTickCount64() >= until) return {};
      ::Sleep(2);
    }
  }

  bool OutputEnded() const override { return ended_; }

  std::optional<int> Wait(std::chrono::milliseconds timeout) override {
    if (::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

  void Kill() override {
    // The job takes the child's descendants along; TerminateProcess covers a child that has no
    // job. Results are ignored because the child may already have ended, and the wait is bounded
    // at five seconds.
    if (job_ != nullptr) ::TerminateJobObject(job_, 1);
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 5000);
  }

  long ProcessId() const override { return static_cast<long>(id_); }

 private:
  HANDLE process_;
  HANDLE job_;
  HANDLE input_;
  HANDLE output_;
  DWORD id_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<PipeProcess> StartPipeProcess(const std::vector<std::string>& argv,
                                              const std::string& workDir) {
  if (argv.empty() || argv[0].empty()) throw ProcessError("Пустая командная строка");
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!::CreatePipe(&inRead, &inWrite, &inherit, 0)) {
    throw ProcessError("Не удалось создать канал: " + LastError());
  }
  if (!::CreatePipe(&outRead, &outWrite, &inherit, 0)) {
    // The error text is fetched before the handles are closed, since those calls may replace the
    // thread's last error.
    const std::string reason = LastError();
    ::CloseHandle(inRead);
    ::CloseHandle(inWrite);
    throw ProcessError("Не удалось создать канал: " + reason);
  }
  // Only the child's ends are inherited.
  ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

  std::wstring line;
  for (const auto& arg : argv) {
    if (!line.empty()) line += L' ';
    line += QuotedArgument(WideFromUtf8(arg));
  }
  // CreateProcessW may modify the command line in place, so it gets a writable, terminated copy.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  const std::wstring folder = WideFromUtf8(workDir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = outWrite;
  PROCESS_INFORMATION info{};
  // The child starts suspended so that it joins the job before running any code; a process it
  // started earlier would stay outside the job and survive Kill.
  const BOOL started = ::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &startup, &info);
  // Taken before the closes below can change the last error. The child's ends must be closed here:
  // while this process held outWrite, the peek in Read would never fail and OutputEnded would stay
  // false.
  const std::string reason = started ? std::string() : LastError();
  ::CloseHandle(inRead);
  ::CloseHandle(outWrite);
  if (!started) {
    ::CloseHandle(inWrite);
    ::CloseHandle(outRead);
    throw ProcessError("Не удалось запустить «" + argv[0] + "»: " + reason);
  }
  // The job ends gdb and the program it debugs together, also when this program is killed.
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    // Without a job the child still runs, but Kill then reaches only the child itself.
    if (!::AssignProcessToJobObject(job, info.hProcess)) {
      ::CloseHandle(job);
      job = nullptr;
    }
  }
  ::ResumeThread(info.hThread);
  ::CloseHandle(info.hThread);
  // The object now owns these handles and closes them in its destructor.
  return std::make_unique<WinPipeProcess>(info.hProcess, job, inWrite, outRead, info.dwProcessId);
}

}  // namespace platform
