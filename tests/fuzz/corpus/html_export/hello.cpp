#include <iostream>
// Сумма чисел: a < b && c > d
int main() {
  int n = 5, s = 0;
  for (int i = 1; i <= n; i++) s += i;
  std::cout << "Итого: " << s << '\n';
  /* многострочный
     комментарий */
  return 0;
}
