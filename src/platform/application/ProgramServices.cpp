/*
 * Turns the exception being handled into one that can be shown as a std::exception, and keeps the
 * single pointer through which the layer's classes reach the program.
 */
#include "ProgramServices.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {

// An error of unknown kind, made without allocating.
struct UnknownError final : std::exception {
  const char* what() const noexcept override { return "Unknown error"; }
};

}  // namespace

void ProgramServices::ShowCurrentException() noexcept {
  try {
    // Rethrowing recovers the exception's type; with none being handled, this ends in
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(UnknownError());
  }
}

ProgramServices* ProgramServices::registered_ = nullptr;

void ProgramServices::Register(ProgramServices* services) {
  // Null must come between two registrations; builds with NDEBUG drop this check.
  assert((services == nullptr || registered_ == nullptr) && "one application object per process");
  registered_ = services;
}

void NoApplication(const char* user) {
  std::fprintf(stderr, "%s needs the application object, and there is none\n", user);
  std::abort();
}
