int x = 1;
char c = '\t';
