// Задача «Сумма» — пример учителя (π ≈ 3.14, цена 5 €, ✓ готово)
#include <stdio.h>

int main(void) {
    printf("Привет, мир! Café naïve\n");
    return 0;
}
