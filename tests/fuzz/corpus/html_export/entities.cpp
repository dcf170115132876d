/*
 * Puts a bare ampersand, tags and a ready-made entity inside quotes.
 */
#include "a&b.h"
const char* s = "<html>&amp;</html>";
int main(){return 0;}
