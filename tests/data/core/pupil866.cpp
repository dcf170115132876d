// Лабораторная работа №3: таблица квадратов
// ╔══════════╦══════════╗
// ║  число   ║ квадрат  ║
// ╚══════════╩══════════╝
#include <iostream>
using namespace std;

int main() {
    int n;
    cout << "Введите n: ";
    cin >> n;
    for (int i = 1; i <= n; i++)
        cout << i << " │ " << i * i << endl;  // уже всё
    cout << "Ёж, ёлка, щит, яблоко, сон, рад, та" << endl;
    return 0;
}
