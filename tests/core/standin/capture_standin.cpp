// A stand-in tool for the capture tests: writes to standard output and error as its arguments say.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    } else if (what == "exit") {
      code = std::atoi(value);
    }
  }
  return code;
}
