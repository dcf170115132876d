//Шаблон C++
 #include <iostream>
 #include <locale>
 using namespace std; 
 int main(){
    setlocale(LC_CTYPE,".866");
    cout << "Это моя первая С++-программа.";
    char ch;
    cin >> ch;
    return 0;
 }

