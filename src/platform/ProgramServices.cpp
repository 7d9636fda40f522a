/*
 * Keeps the single pointer through which the layer's classes reach the running application's
 * services, and ends the process with a message when there is none.
 */
#include "ProgramServices.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

ProgramServices* ProgramServices::registered_ = nullptr;

void ProgramServices::Register(ProgramServices* services) {
  assert((services == nullptr || registered_ == nullptr) && "one application object per process");
  registered_ = services;
}

void NoApplication(const char* user) {
  std::fprintf(stderr, "%s needs the application object, and there is none\n", user);
  std::abort();
}
