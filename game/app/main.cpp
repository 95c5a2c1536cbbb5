#include <cstdio>
int main() { std::puts("fieldforge"); return 0; }
