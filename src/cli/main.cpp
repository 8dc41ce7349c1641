#include "cli/run.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ruvozuri::cli::run(args, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
}
