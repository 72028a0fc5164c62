#pragma once

// Process start: splash, data module, main window, login, message loop.
namespace Startup {
int run(int argc, char* argv[]);
}
