#!/bin/sh

echo '----------------------Версия компилятора g++ -----------'
echo; printf '\033%%G'
/opt/mingw//bin/g++ --version 
printf '\033%%@'; echo
echo '------------------------------------------------------- '
echo '------------------------Компиляция программы----------- '
echo; printf '\033%%G'
/opt/mingw//bin/g++ prog.cpp -o prog
echo
/opt/mingw//bin/strip prog
echo
printf '\033%%@'; echo
echo '------------------------Конец компиляции----------------'
echo
echo
echo '------------------------Запуск программы----------------'
echo
./prog
echo
echo '------------------------Конец программы-----------------'
echo
printf '%s' 'Для продолжения нажмите Enter . . .'; read -r answer
