// The program the stand-in compiler leaves behind: it records its run and prints a line, nothing else.
#include <cstdio>

#include "call_log.h"

int wmain() {
  if (!standin::RecordCall()) return 3;
  std::puts("ran");
  return 0;
}
