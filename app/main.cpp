// The program's entry: start, run, stop. Every path exits with 0.
#include <new>

#include "app/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application* application = new (std::nothrow) Application;
    if (!application) return 0;

    if (application->initialize()) application->run();
    application->shutdown();

    delete application;
    return 0;
}
