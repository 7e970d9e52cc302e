// Measures the program against the database itself on a large register and
// prints each figure beside the same work done by the raw database client on
// the same server, with the ratio and its target.
//   quadrillo-bench --host H --port P --user U [--rounds N]
// The server password is read from QUADRILLO_DB_PASSWORD. The database must
// have been filled by quadrillo-bench-generate.
#include "bench/measure.h"

int main(int argc, char **argv)
{
    return quadrillo::bench::run(argc, argv);
}
