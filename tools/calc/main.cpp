// vaskor-calc: the calculator's numbers without the screen.
#include <cstdio>

#include "calc_command.h"

int main(int argc, char** argv)
{
    return run_calc_command(argc, argv, stdin, stdout, stderr);
}
