// Test helper for the Windows build: starts a program with exactly the
// command line it is given, as a Windows command shell would. Wine puts the
// program's full path first in every command line it builds; the golden
// cases need the words they give. Reads the program's path from
// VORLIX_LAUNCH_PROGRAM and its command line from VORLIX_LAUNCH_COMMAND_LINE,
// removes both from the environment the program inherits, and exits with
// the program's exit code (125 when it cannot be started).
// VORLIX_LAUNCH_MISSING may list standard streams (0, 1, 2) that the
// program is to start without, as a program started with them closed.
#include <windows.h>

#include <string>

namespace {

// The wide functions throughout: Wine's ANSI GetEnvironmentVariableA cuts a
// UTF-8 value to its count of characters.
bool take_variable(const wchar_t* name, std::wstring* value) {
  value->assign(32768, L'\0');
  DWORD length = GetEnvironmentVariableW(name, value->data(), static_cast<DWORD>(value->size()));
  if (length >= value->size()) return false;
  value->resize(length);
  return SetEnvironmentVariableW(name, nullptr) != 0;
}

}  // namespace

int main() {
  std::wstring program, command_line;
  if (!take_variable(L"VORLIX_LAUNCH_PROGRAM", &program) || program.empty() ||
      !take_variable(L"VORLIX_LAUNCH_COMMAND_LINE", &command_line))
    return 125;
  std::wstring missing;
  take_variable(L"VORLIX_LAUNCH_MISSING", &missing);  // absent: none missing
  auto handle = [&missing](wchar_t stream, DWORD which) {
    return missing.find(stream) != std::wstring::npos ? nullptr : GetStdHandle(which);
  };
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handle(L'0', STD_INPUT_HANDLE);
  startup.hStdOutput = handle(L'1', STD_OUTPUT_HANDLE);
  startup.hStdError = handle(L'2', STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process))
    return 125;
  DWORD code = 125;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code))
    code = 125;
  // The process has ended; the handles only go back to the system.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ExitProcess(code);
}
