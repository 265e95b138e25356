#include "startup/Startup.h"

int main(int argc, char** argv) { return mk::runProgram(argc, argv); }
