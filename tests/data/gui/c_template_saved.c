//Шаблон C
#include <stdio.h>
 int main(){
    printf("Добро пожаловать в язык программирования С");
    char ch; scanf("%s",&ch);
    return 0;
 }

