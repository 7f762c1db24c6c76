// fetcha [options | -fil instructions]: retrieval and conversion of the
// facility's raw data files.
#include "programs/fetcha/fetcha.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  fetcha::run_fetcha(args);
  return 0;
}
