// The program's GUI application object: one per process, created first in main.
#pragma once

#include <memory>

namespace fw {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace fw
