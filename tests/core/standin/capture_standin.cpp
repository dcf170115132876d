// A stand-in tool for the capture tests: writes to standard output and error as its arguments say.
#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifndef _WIN32
extern char** environ;
#endif

namespace {

// Appends this process's id as a line to `file`.
void RecordPid(const char* file) {
#ifdef _WIN32
  const unsigned long pid = ::GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
  if (std::FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%lu\n", pid);
    std::fclose(out);
  }
}

// Starts a copy of this program that records its id in `file` and then sleeps
// for a minute, holding this one's standard output and error; not waited for.
void StartHolder(const char* self, const char* file) {
#ifdef _WIN32
  std::string line = std::string("\"") + self + "\" pidfile \"" + file + "\" sleep 60000";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &info)) {
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
#else
  char* args[] = {const_cast<char*>(self), const_cast<char*>("pidfile"), const_cast<char*>(file),
                  const_cast<char*>("sleep"), const_cast<char*>("60000"), nullptr};
  pid_t pid = -1;
  ::posix_spawn(&pid, self, nullptr, nullptr, args, environ);
#endif
}

}  // namespace

// "pidfile FILE" records this process's id, "holder FILE" starts a copy that
// records its id and sleeps a minute with this one's output, "sleep MS" waits.
int main(int argc, char** argv) {
  int code = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string what = argv[i];
    const char* value = argv[i + 1];
    if (what == "out") {
      std::fprintf(stdout, "%s\n", value);
      std::fflush(stdout);
    } else if (what == "err") {
      std::fprintf(stderr, "%s\n", value);
      std::fflush(stderr);
    } else if (what == "bytes") {
      const long n = std::atol(value);
      std::string block(4096, 'x');
      for (long done = 0; done < n;) {
        const long part = n - done < 4096 ? n - done : 4096;
        std::fwrite(block.data(), 1, static_cast<std::size_t>(part), stdout);
        done += part;
      }
      std::fflush(stdout);
    } else if (what == "hex") {
      for (std::size_t k = 0; k + 1 < std::strlen(value); k += 2) {
        const std::string pair(value + k, 2);
        std::fputc(static_cast<int>(std::strtol(pair.c_str(), nullptr, 16)), stdout);
      }
      std::fflush(stdout);
    } else if (what == "pidfile") {
      RecordPid(value);
    } else if (what == "holder") {
      StartHolder(argv[0], value);
    } else if (what == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(value)));
    } else if (what == "exit") {
      code = std::atoi(value);
    }
  }
  return code;
}
