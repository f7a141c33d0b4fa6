#define _CRT_RAND_S
#include <stdlib.h>
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "common/wide_name_windows.h"
#include "studio/studio_platform.h"

namespace celbind {

namespace {

std::atomic<bool>* stopFlag = nullptr;
std::atomic<bool>* finishedFlag = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (stopFlag == nullptr) return FALSE;
  stopFlag->store(true);
  // The console closing, a logoff or a shutdown ends the process as soon
  // as this returns: the studio's loop is given a few seconds to end first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    for (int i = 0; i < 500 && finishedFlag != nullptr && !finishedFlag->load(); ++i) Sleep(10);
  }
  return TRUE;
}

}  // namespace

bool systemRandomBytes(uint8_t* into, size_t count) {
  for (size_t i = 0; i < count; i += 4) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return false;
    for (size_t b = 0; b < 4 && i + b < count; ++b) into[i + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  return true;
}

StudioLock::~StudioLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool StudioLock::take(const std::string& name, bool& held) {
  held = false;
  std::wstring wide;
  if (!wideName(name, wide)) return false;
  // Shared for reading only: the refused studio reads the note, nobody
  // else writes or opens it for writing while it is held.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

std::string StudioLock::readNote(const std::string& name) {
  std::wstring wide;
  if (!wideName(name, wide)) return "";
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  char buffer[200];
  DWORD got = 0;
  const BOOL read = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(file);
  return read ? std::string(buffer, got) : "";
}

void StudioLock::writeNote(const std::string& note) {
  if (handle_ == -1) return;
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  DWORD written = 0;
  WriteFile(file, note.data(), static_cast<DWORD>(note.size()), &written, nullptr);
  FlushFileBuffers(file);
}

void stopOnSignals(std::atomic<bool>& stop, std::atomic<bool>& finished) {
  stopFlag = &stop;
  finishedFlag = &finished;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool openInBrowser(const std::string& address) {
  std::wstring wide;
  if (!wideName(address, wide)) return false;
  const HINSTANCE done = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<intptr_t>(done) > 32;
}

}  // namespace celbind
