// Программа приветствия: "Привет, мир!"
#include <iostream>
using namespace std;

int main()
{
    // Ёлка, №1, ещё 20°, √4 = 2 ╔═╗ ░▒▓
    cout << "Привет, мир!" << endl;
    return 0;
}
