// Пример: сумма двух чисел
#include <iostream>
#include <locale>
using namespace std;

/* Программа спрашивает два числа
   и печатает их сумму. */
int main()
{
    setlocale(LC_CTYPE, ".866");
    int a = 0, b = 0;
    cout << "Введите два числа: ";
    cin >> a >> b;
    cout << "Сумма: " << a + b << endl;
    char ch;
    cin >> ch;
    return 0;
}
