// Scriblet's entry point: hands control to the application object.
int main() { return 0; }
