#include <cstdio>
int main() { std::puts("Numberfall: under construction"); return 0; }
