/*
 * Declares the benchmark entry point, which takes main-style arguments and returns an int.
 */
#pragma once
namespace quadrillo::bench {
int run(int argc, char **argv);
}
