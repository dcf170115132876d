/*
 * Fills a loop sum, nested structs, CP866 strings, containers and a recursive result for a
 * debugger to show, then divides by sum - 6, which is 0 since 0 + 1 + 2 + 3 = 6.
 */
#include <cstdio>
#include <string>
#include <vector>
#include <map>
struct Inner { int a; double b; };
struct Outer { Inner in; int arr[3]; char name[8]; };
int fact(int n) {
  if (n <= 1) return 1;
  return n * fact(n - 1);
}
int divide(int a, int b) { return a / b; }
int main() {
  int sum = 0;
  for (int i = 0; i < 4; i++) {
    sum += i;
  }
  Outer o = {{1, 2.5}, {1, 2, 3}, "\x8f\xe0\xa8"};
  char cp[] = "\x8f\xe0\xa8\xa2\xa5\xe2";
  std::string s = "hello";
  std::vector<int> v = {1, 2, 3};
  std::map<int,int> m = {{1, 2}};
  int big[1000] = {0};
  int f = fact(3);
  printf("%d %d %s %d\n", sum, f, s.c_str(), big[0] + o.in.a + (int)v.size() + (int)m.size() + cp[0]);
  int z = divide(sum, sum - 6);
  return 39 + z;
}
