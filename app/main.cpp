#include <cstdio>
int main() { std::puts("Gyrelle: the main window is not built yet."); return 0; }
