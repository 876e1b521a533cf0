#include "platform/app/program.h"

int main(int argc, char** argv) { return ps::RunApp(argc, argv); }
