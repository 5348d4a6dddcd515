// Shapes of definitions and calls the road scanner must read right.
#include "code.h"

namespace Facade {

void step();
void run() { step(); }

}  // namespace Facade

int Machine::frame(int n) {
  // A comment naming skipped(), which is no call.
  if (n > 0) {
    Facade::run();
  }
  return helper<int>(n);
}

bool
Machine::late_brace(int n)
{
  return n > 0;
}

void free_function() { Machine().frame(1); }
