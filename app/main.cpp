// Scriblet's entry point: hands control to the application object.
#include "rbframework/Application.h"

int main() {
    rb::Application app;
    return 0;
}
