// The program of the layers' link checks (CMakeLists.txt): it runs nothing. What matters is that
// it links, with one layer's every object and only the layers below it.
int main() { return 0; }
