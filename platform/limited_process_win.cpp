// Running a program under limits on Windows: CreateProcessW into a job object, reader threads on
// its pipes.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/errors.h"
#include "platform/limited_process.h"
#include "platform/win_text.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    h = nullptr;
  }
};

[[noreturn]] void Fail(const std::string& what) {
  throw ProcessError(what + ": " + SystemErrorText(::GetLastError()));
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads one pipe to its end on a thread of its own, keeping at most the cap in
// all; sets `capHit` when the program wrote more.
struct Reader {
  HANDLE pipe;
  std::string* into;
  std::atomic<std::uint64_t>* total;
  std::uint64_t cap;
  HANDLE capHit;
  void operator()() const {
    char buffer[65536];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      const std::uint64_t before = total->fetch_add(n);
      if (before < cap)
        into->append(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(cap - before, n)));
      if (before + n > cap) ::SetEvent(capHit);
    }
  }
};

// Wine answers a job's accounting query but keeps no times in it (all zeros),
// and its process times of another process are not that process's: there the
// processor time is unknown. Wine is known by the function its ntdll adds.
bool JobTimesKept() {
  static const bool kept = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr;
  }();
  return kept;
}

// Processor time, user and system, of every process of the job, from the job's
// own accounting; nullopt where the system keeps none.
std::optional<double> CpuMsOf(HANDLE job) {
  if (!JobTimesKept()) return std::nullopt;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr)) {
    return std::nullopt;
  }
  // 100-nanosecond units.
  const auto total = accounting.TotalUserTime.QuadPart + accounting.TotalKernelTime.QuadPart;
  return static_cast<double>(total) / 10000.0;
}

}  // namespace

LimitedResult RunLimited(const LimitedRun& run) {
  if (run.program.empty()) throw ProcessError("Пустая командная строка");
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  Handle input(::CreateFileW(run.stdinFile.empty() ? L"NUL" : WideFromUtf8(run.stdinFile).c_str(),
                             GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
  if (input.h == INVALID_HANDLE_VALUE) {
    Fail("Не удалось открыть входные данные \"" + run.stdinFile + "\"");
  }
  Handle outRead, outWrite, errRead, errWrite;
  if (!::CreatePipe(&outRead.h, &outWrite.h, &inherit, 0) ||
      !::CreatePipe(&errRead.h, &errWrite.h, &inherit, 0)) {
    Fail("Не удалось создать канал");
  }
  ::SetHandleInformation(outRead.h, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead.h, HANDLE_FLAG_INHERIT, 0);

  // Every process the program starts belongs to the job; closing the job's last
  // handle ends them all, even when this process itself is killed.
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (job.h == nullptr) Fail("Не удалось создать объект задания");
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  if (!::SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
    Fail("Не удалось настроить объект задания");
  }
  Handle capHit(::CreateEventW(nullptr, TRUE, FALSE, nullptr));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.h;
  startup.hStdOutput = outWrite.h;
  startup.hStdError = errWrite.h;
  const std::wstring program = WideFromUtf8(run.program);
  std::wstring line = L"\"" + program + L"\"";
  const std::wstring dir = WideFromUtf8(run.workDir);
  PROCESS_INFORMATION info{};
  // A console without a window: the program and the tools it may start
  // (system("pause")) never open one on the pupil's screen. Suspended until it
  // is in the job, so that nothing it starts escapes.
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                        dir.empty() ? nullptr : dir.c_str(), &startup, &info)) {
    Fail("Не удалось запустить программу \"" + run.program + "\"");
  }
  Handle process(info.hProcess), thread(info.hThread);
  if (!::AssignProcessToJobObject(job.h, process.h)) {
    ::TerminateProcess(process.h, 1);
    Fail("Не удалось поместить программу в объект задания");
  }
  // The clock starts here: creating the process is where a virus scanner looks
  // at a program it has not seen, and a fresh build is always that.
  const auto start = Clock::now();
  ::ResumeThread(thread.h);
  outWrite.Close();
  errWrite.Close();
  input.Close();

  LimitedResult result;
  std::atomic<std::uint64_t> total{0};
  std::thread outThread(Reader{outRead.h, &result.output, &total, run.outputCap, capHit.h});
  std::thread errThread(Reader{errRead.h, &result.errors, &total, run.outputCap, capHit.h});
  HANDLE waitFor[2] = {process.h, capHit.h};
  // Waits in slices, so that a cancel is seen soon, and so that the processor
  // time is sampled halfway: whether the program computed or waited is judged
  // on the second half alone, after its start (the loader's and a virus
  // scanner's work) is long over.
  const auto deadline = start + std::chrono::milliseconds(run.timeLimitMs);
  const auto halfway = start + std::chrono::milliseconds(run.timeLimitMs / 2);
  // Processor time is looked at from halfway to its limit (a few threads can
  // outrun the clock); without the job's accounting the limit holds for the clock.
  const auto cpuWatchFrom = start + std::chrono::milliseconds(run.cpuLimitMs / 2);
  const auto cpuDeadline = start + std::chrono::milliseconds(run.cpuLimitMs);
  DWORD waited = WAIT_TIMEOUT;
  bool cancelled = false;
  bool cpuSpent = false;
  std::optional<double> halfwayCpuMs;
  Clock::time_point halfwayAt{};
  while (true) {
    const auto now = Clock::now();
    if (!halfwayCpuMs && now >= halfway) {
      halfwayCpuMs = CpuMsOf(job.h).value_or(0);
      halfwayAt = now;
    }
    if (run.cpuLimitMs > 0 && now >= cpuWatchFrom) {
      const std::optional<double> used = CpuMsOf(job.h);
      if (used ? *used >= run.cpuLimitMs : now >= cpuDeadline) {
        cpuSpent = true;
        break;
      }
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    if (left <= 0) break;
    waited = ::WaitForMultipleObjects(2, waitFor, FALSE,
                                      static_cast<DWORD>(std::min<long long>(left, 20)));
    if (waited != WAIT_TIMEOUT) break;
    if (run.cancel != nullptr && run.cancel->load()) {
      cancelled = true;
      break;
    }
  }
  const auto endedAt = Clock::now();
  result.wallMs = Ms(endedAt - start);
  if (waited == WAIT_OBJECT_0 + 1) {
    result.stop = LimitedResult::Stop::OutputCap;
  } else if (cpuSpent) {
    result.stop = LimitedResult::Stop::CpuLimit;
  } else if (cancelled) {
    result.stop = LimitedResult::Stop::Cancelled;
  } else if (waited != WAIT_OBJECT_0) {
    result.stop = LimitedResult::Stop::TimeLimit;
  }
  // Ends the program when it is still running and whatever it started in any case;
  // the pipes then reach end of file and the readers return.
  ::TerminateJobObject(job.h, 1);
  ::WaitForSingleObject(process.h, INFINITE);
  outThread.join();
  errThread.join();
  // Termination of the other members is asynchronous; until they are gone their
  // files in the scratch folder cannot be removed. Bounded: a member stuck in the
  // kernel must not hold up the next test for long.
  for (int i = 0; i < 500; ++i) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION members{};
    if (!::QueryInformationJobObject(job.h, JobObjectBasicAccountingInformation, &members,
                                     sizeof members, nullptr) ||
        members.ActiveProcesses == 0) {
      break;
    }
    ::Sleep(2);
  }
  if (result.stop == LimitedResult::Stop::Ended && total.load() > run.outputCap) {
    result.stop = LimitedResult::Stop::OutputCap;
  }
  const std::optional<double> cpuMs = CpuMsOf(job.h);
  result.cpuKnown = cpuMs.has_value();
  result.cpuMs = cpuMs.value_or(0);
  // Without accounting the limit was the clock's: say so as a time limit.
  if (result.stop == LimitedResult::Stop::CpuLimit && !result.cpuKnown) {
    result.stop = LimitedResult::Stop::TimeLimit;
  }
  // Whether it computed or waited cannot be told without its processor time.
  if (result.stop == LimitedResult::Stop::TimeLimit && result.cpuKnown) {
    result.idleAtLimit = halfwayCpuMs ? (result.cpuMs - *halfwayCpuMs) * 4 < Ms(endedAt - halfwayAt)
                                      : result.cpuMs * 4 < result.wallMs;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.h, &code);
  result.end = {ProgramEnd::Kind::Exited, static_cast<std::uint32_t>(code)};
  return result;
}

}  // namespace platform
