#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#ifdef _WIN32
#ifndef PSAPI_VERSION
#define PSAPI_VERSION 2  // QueryWorkingSetEx from kernel32, without psapi.dll
#endif
#include <windows.h>
#include <psapi.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

// Which pages of the process hold data: a page of memory that was reserved but never written is not
// resident. The page size, and the count of resident pages among `pages` pages from `start` (a page
// boundary); nothing where the system cannot tell.
inline std::size_t PageSize() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

inline std::optional<std::size_t> ResidentPages(const void* start, std::size_t pages) {
  const std::size_t page = PageSize();
  std::size_t resident = 0;
#ifdef _WIN32
  std::vector<PSAPI_WORKING_SET_EX_INFORMATION> info(pages);
  for (std::size_t i = 0; i < pages; ++i) {
    info[i].VirtualAddress = const_cast<char*>(static_cast<const char*>(start)) + i * page;
  }
  if (!QueryWorkingSetEx(GetCurrentProcess(), info.data(), static_cast<DWORD>(info.size() * sizeof(info[0])))) {
    return std::nullopt;
  }
  for (const auto& entry : info) resident += entry.VirtualAttributes.Valid;
#else
  std::vector<unsigned char> flags(pages);
  if (mincore(const_cast<void*>(start), pages * page, flags.data()) != 0) return std::nullopt;
  for (unsigned char flag : flags) resident += flag & 1;
#endif
  return resident;
}
