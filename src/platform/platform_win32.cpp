// Windows side of the operating-system seam: the real Windows API.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/unique_name.h"

namespace {

// The UTF-8 form of a NUL-ended wide string; an unpaired surrogate becomes U+FFFD.
std::string utf8_of(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &converted[0], size, nullptr, nullptr);
  converted.resize(static_cast<std::size_t>(size - 1));
  return converted;
}

// The folder GetModuleFileNameW reports is held to MAX_PATH characters, as
// are its files' paths (platform_longest_path).
constexpr DWORD kPathBuffer = MAX_PATH;

// The longest path the wide file functions take in the "\\?\" form.
constexpr std::size_t kLongestLongPath = 32767;

// Paths from this length on get the "\\?\" form: the plain one stops at
// MAX_PATH for files and at MAX_PATH - 12 for folders.
constexpr std::size_t kLongFormFrom = MAX_PATH - 12;

std::string system_message(DWORD code) {
  wchar_t text[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
  if (n == 0) return "error " + std::to_string(code);
  text[n] = L'\0';
  return utf8_of(text);
}

// text as UTF-16: as UTF-8 when it is valid UTF-8, else in the ANSI code page.
std::wstring wide_of(const std::string& text) {
  if (text.empty()) return std::wstring();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
  const int n = static_cast<int>(text.size());
  UINT code_page = CP_UTF8;
  int size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), n, nullptr, 0);
  if (size == 0) {
    code_page = CP_ACP;
    size = MultiByteToWideChar(code_page, 0, text.data(), n, nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (size > 0) MultiByteToWideChar(code_page, 0, text.data(), n, &wide[0], size);
  return wide;
}

// The path as the wide file functions take it. A long one is made absolute
// and given the "\\?\" form, in which the system neither limits its length
// nor reads "/", "." or "..": GetFullPathNameW has put those right first.
// Empty when even that form cannot hold it.
std::wstring file_path(const std::string& path) {
  std::wstring wide = wide_of(path);
  if (wide.size() < kLongFormFrom || wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
  std::wstring full(kLongestLongPath + 1, L'\0');
  const DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (n == 0 || n >= full.size()) return std::wstring();
  full.resize(n);
  // \\server\share\x becomes \\?\UNC\server\share\x.
  const std::wstring prefixed = full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  return prefixed.size() <= kLongestLongPath ? prefixed : std::wstring();
}

// What a path too long for every form of the system's paths is told of.
const char kPathTooLong[] = "the path is too long for the system";

}  // namespace

void platform_start() {}

bool platform_executable_directory(const char* /*argv0: Windows names the started file itself*/,
                                   std::string& directory) {
  wchar_t path[kPathBuffer + 1];
  DWORD n = GetModuleFileNameW(nullptr, path, kPathBuffer);
  // A path that filled the buffer was cut short (older systems do not even
  // end it with a NUL); a directory taken from it would be wrong.
  if (n == 0 || n >= kPathBuffer) return false;
  path[n] = L'\0';
  // The last backslash ends the folder; "\" is no part of any wide character.
  const wchar_t* cut = std::wcsrchr(path, L'\\');
  const std::wstring folder = cut ? std::wstring(path, static_cast<std::size_t>(cut - path)) : std::wstring(path, n);
  std::string dir = utf8_of(folder.c_str());
  for (char& c : dir) {
    if (c == '\\') c = '/';
  }
  directory = dir;
  return true;
}

std::size_t platform_longest_path() { return kPathBuffer - 1; }

std::string platform_path_of_setting(const std::string& value) { return utf8_of(wide_of(value).c_str()); }

std::size_t platform_path_units(const std::string& path) { return wide_of(path).size(); }

std::string platform_join_path(const std::string& folder, const std::string& name) {
  const bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  const bool ends_with_one = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return ends_with_one ? folder + name : folder + (backslashes ? "\\" : "/") + name;
}

std::string platform_absolute_path(const std::string& path) {
  const std::wstring wide = wide_of(path);
  std::wstring full(kLongestLongPath + 1, L'\0');
  const DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  return utf8_of(full.c_str());
}

namespace {

// Whether the ANSI code page has characters of more than one byte (932, 936,
// 949, 950): there the system's profile reader, which decodes a file without
// a byte-order mark in that code page, loses the characters of a UTF-8 file.
bool multibyte_code_page() {
  CPINFO info;
  return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

// Whether text is UTF-8 with at least one character beyond ASCII, and no
// byte-order mark (a file with one is decoded as UTF-8 by the system).
bool utf8_beyond_ascii(const std::string& text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;
  bool beyond = false;
  for (const char c : text) beyond = beyond || (static_cast<unsigned char>(c) & 0x80) != 0;
  if (!beyond || text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) !=
         0;
}

// The whole file, when it fits in memory; false otherwise.
bool read_whole(HANDLE h, std::string& text) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size) || size.QuadPart > (1LL << 30)) return false;
  try {
    text.resize(static_cast<std::size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(text.size() - done);
    if (!ReadFile(h, &text[done], want, &got, nullptr) || got == 0) break;
    done += got;
  }
  text.resize(done);
  return true;
}

}  // namespace

// GetPrivateProfileStringW reads the file itself; here it is only checked,
// and read whole only to tell a UTF-8 file under a multi-byte code page.
OpenStatus SettingsFile::open(const std::string& path, std::string& reason) {
  path_ = path;
  own_reader_ = false;
  contents_ = IniFile();
  const std::wstring wide = file_path(path);
  if (wide.empty()) {
    reason = kPathTooLong;
    return OpenStatus::failed;
  }
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return OpenStatus::missing;
    reason = system_message(code);
    return OpenStatus::failed;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OpenStatus::opened;
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    reason = system_message(GetLastError());
    return OpenStatus::failed;
  }
  if (multibyte_code_page()) {
    std::string text;
    if (read_whole(h, text) && utf8_beyond_ascii(text)) {
      contents_ = IniFile(std::move(text));
      own_reader_ = true;
    }
  }
  CloseHandle(h);
  // The profile reader looks for a bare file name in the Windows folder, not
  // in the working directory: it is given the full path.
  profile_path_ = platform_absolute_path(path);
  return OpenStatus::opened;
}

std::string SettingsFile::value(const char* section, const char* key, const char* default_value,
                                std::size_t capacity) const {
  if (own_reader_) return contents_.value(section, key, default_value, capacity);
  // The wide call with the ANSI answer that GetPrivateProfileStringA gives:
  // it takes paths in any script.
  std::wstring destination(capacity, L'\0');
  const std::wstring path = file_path(profile_path_);
  const DWORD n =
      GetPrivateProfileStringW(wide_of(section).c_str(), wide_of(key).c_str(), wide_of(default_value).c_str(),
                               &destination[0], static_cast<DWORD>(capacity), path.c_str());
  destination.resize(n);
  const int size =
      WideCharToMultiByte(CP_ACP, 0, destination.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string value(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, destination.data(), static_cast<int>(n), &value[0], size, nullptr, nullptr);
  }
  if (value.size() > capacity - 1) value.resize(capacity - 1);
  value.resize(std::strlen(value.c_str()));
  return value;
}

OpenStatus platform_open_for_reading(const std::string& path, PlatformFile& file, std::string& reason) {
  const std::wstring wide = file_path(path);
  if (wide.empty()) {
    reason = kPathTooLong;
    return OpenStatus::failed;
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return OpenStatus::missing;
    reason = system_message(code);
    return OpenStatus::failed;
  }
  file.handle = reinterpret_cast<std::intptr_t>(h);
  return OpenStatus::opened;
}

std::ptrdiff_t platform_read(PlatformFile file, char* buffer, std::size_t size, std::string& reason) {
  DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), buffer, want, &got, nullptr)) {
    reason = system_message(GetLastError());
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

namespace {

// Only a console has a console mode; _isatty would also say yes for NUL and
// other character devices.
bool is_console(DWORD standard_handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

bool platform_stdout_is_terminal() { return is_console(STD_OUTPUT_HANDLE); }

bool platform_stderr_is_terminal() { return is_console(STD_ERROR_HANDLE); }

bool platform_stdout_is_console() { return is_console(STD_OUTPUT_HANDLE); }

bool platform_stderr_is_console() { return is_console(STD_ERROR_HANDLE); }

namespace {

// The console's mode before the run switched it to take colours.
DWORD g_console_mode_before = 0;

void restore_console_mode() { SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), g_console_mode_before); }

}  // namespace

bool platform_stdout_takes_colors() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode) == 0) return true;
  // ENABLE_VIRTUAL_TERMINAL_PROCESSING, named by newer headers only.
  const DWORD kVirtualTerminal = 0x0004;
  if ((mode & kVirtualTerminal) != 0) return true;
  if (SetConsoleMode(out, mode | kVirtualTerminal) == 0) return false;
  // The console is the user's: it gets its mode back when the run ends, by
  // exit() or a return from main.
  g_console_mode_before = mode;
  std::atexit(restore_console_mode);
  return true;
}

bool platform_file_size(PlatformFile file, std::uint64_t& size) {
  const HANDLE h = reinterpret_cast<HANDLE>(file.handle);
  // Pipes and character devices have no size worth the name.
  if (GetFileType(h) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER n;
  if (!GetFileSizeEx(h, &n)) return false;
  size = static_cast<std::uint64_t>(n.QuadPart);
  return true;
}

void platform_close(PlatformFile file) { CloseHandle(reinterpret_cast<HANDLE>(file.handle)); }

// The C runtime's own parser of the wide command line: msvcrt.dll builds argv
// and this list with the same code, one for each character width, so both
// split a command line alike ('""' inside quotes included, where
// CommandLineToArgvW splits otherwise), and it needs no DLL beyond msvcrt.
// MinGW-w64 starts its wmain programs through it. Declared here as the
// runtime's headers keep it to themselves.
extern "C" {
struct StartupInfo {
  int new_mode;
};
_CRTIMP int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                                   StartupInfo* startup);
extern int _dowildcard;  // what the startup code asked for argv
}

std::vector<std::string> platform_arguments(int argc, char** argv) {
  int wide_argc = 0;
  wchar_t** wide_argv = nullptr;
  wchar_t** wide_environment = nullptr;
  // The same new-handler mode as the startup code set (none): the call sets it again.
  StartupInfo startup{0};
  // Its status is not relied on, as not every msvcrt.dll returns one: the
  // list it gives, of argc strings, is what counts.
  __wgetmainargs(&wide_argc, &wide_argv, &wide_environment, _dowildcard, &startup);
  std::vector<std::string> arguments;
  if (wide_argv != nullptr && wide_argc == argc) {
    for (int i = 0; i < wide_argc; ++i) arguments.push_back(utf8_of(wide_argv[i]));
    return arguments;
  }
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

namespace {

// WriteConsoleW fails on large buffers on older systems (the console's shared
// memory is 64 KiB there); a line goes in pieces this long, in UTF-16 units.
constexpr std::size_t kConsolePiece = 8192;

bool write_console(HANDLE console, const wchar_t* text, std::size_t length) {
  while (length > 0) {
    std::size_t piece = length < kConsolePiece ? length : kConsolePiece;
    // A surrogate pair stays in one piece.
    if (piece < length && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, text, static_cast<DWORD>(piece), &written, nullptr) || written == 0) return false;
    text += written;
    length -= written;
  }
  return true;
}

}  // namespace

namespace {

bool console_write(std::FILE* stream, const char* text, std::size_t length, bool line_end) {
  if (length > static_cast<std::size_t>(INT_MAX)) return false;
  std::wstring wide;
  if (length > 0) {
    const int n = static_cast<int>(length);
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, n, nullptr, 0);
    if (size == 0) return false;
    wide.resize(static_cast<std::size_t>(size));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, n, &wide[0], size) != size) return false;
  }
  if (line_end) wide += L"\r\n";  // the line end that the streams' text mode writes
  std::fflush(stream);
  return write_console(GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), wide.data(), wide.size());
}

}  // namespace

bool platform_console_write_line(std::FILE* stream, const char* text, std::size_t length) {
  return console_write(stream, text, length, true);
}

bool platform_console_write(std::FILE* stream, const char* text, std::size_t length) {
  return console_write(stream, text, length, false);
}

namespace {

// Tries before a folder where every name is taken counts as a failure.
constexpr int kCreateAttempts = 100;

// Differs from process to process and over time.
unsigned long long name_seed() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<unsigned long long>(now.QuadPart) ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
}

// Where path's name starts: after its last separator ('\\' or '/', or the
// colon of a drive, as in "C:name"). In UTF-8 no byte of a character beyond
// ASCII is a separator.
std::size_t name_start(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size(); ++at) {
    const char c = path[at];
    if (c == '\\' || c == '/' || (c == ':' && at == 1)) start = at + 1;
  }
  return start;
}

}  // namespace

bool platform_create_beside(const std::string& path, std::FILE*& file, std::string& temp_path, std::string& reason) {
  const std::size_t start = name_start(path);
  const std::string folder = path.substr(0, start);
  const std::string name = path.substr(start);
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kCreateAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
    const std::string candidate = folder + "." + name + "." + unique_name_part(name_seed()) + ".tmp";
    const std::wstring wide = file_path(candidate);
    if (wide.empty()) {
      reason = kPathTooLong;
      return false;
    }
    HANDLE h =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
      continue;
    }
    // Text mode must be asked for: without _O_TEXT the descriptor is binary.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_TEXT);
    if (fd == -1) {
      reason = std::strerror(errno);
      CloseHandle(h);
      DeleteFileW(wide.c_str());
      return false;
    }
    std::FILE* stream = _fdopen(fd, "w");
    if (stream == nullptr) {
      reason = std::strerror(errno);
      _close(fd);
      DeleteFileW(wide.c_str());
      return false;
    }
    file = stream;
    temp_path = candidate;
    return true;
  }
  reason = system_message(error);
  return false;
}

bool platform_replace_file(const std::string& from, const std::string& to, std::string& reason) {
  const std::wstring wide_from = file_path(from);
  const std::wstring wide_to = file_path(to);
  if (wide_from.empty() || wide_to.empty()) {
    reason = kPathTooLong;
    return false;
  }
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  reason = system_message(GetLastError());
  return false;
}

void platform_remove_file(const std::string& path) { DeleteFileW(file_path(path).c_str()); }

void platform_binary_stream(std::FILE* f) {
  // What the stream holds was written in text mode and is written so.
  std::fflush(f);
  _setmode(_fileno(f), _O_BINARY);
}

bool platform_path_size(const std::string& path, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file_path(path).c_str(), GetFileExInfoStandard, &data)) return false;
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return false;
  size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return true;
}

bool platform_folder_too_long(const std::string& path) {
  return file_path(platform_join_path(path, "mcu_event_log_2007_01.txt")).empty();
}

bool platform_is_directory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(file_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const char* platform_path_separators() { return "/\\"; }

bool platform_is_absolute_path(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  const bool drive_letter =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive_letter;
}

namespace {

// FILETIME counts 100 ns steps from 1601-01-01T00:00:00Z.
constexpr std::int64_t kFileTimeSteps = 10000000;
constexpr std::int64_t kFileTimeAt1970 = 11644473600LL;  // seconds from 1601 to 1970

}  // namespace

std::int64_t platform_utc_now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t steps = static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  return static_cast<std::int64_t>(steps / kFileTimeSteps) - kFileTimeAt1970;
}

bool platform_utc_time(std::int64_t when, std::tm& fields) {
  // FileTimeToSystemTime takes times up to the year 30827.
  if (when < -kFileTimeAt1970 || when > (INT64_MAX / kFileTimeSteps) - kFileTimeAt1970) return false;
  const std::uint64_t steps = static_cast<std::uint64_t>(when + kFileTimeAt1970) * kFileTimeSteps;
  FILETIME file_time;
  file_time.dwLowDateTime = static_cast<DWORD>(steps & 0xFFFFFFFFu);
  file_time.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  SYSTEMTIME t;
  if (!FileTimeToSystemTime(&file_time, &t)) return false;
  fields = std::tm{};
  fields.tm_year = t.wYear - 1900;
  fields.tm_mon = t.wMonth - 1;
  fields.tm_mday = t.wDay;
  fields.tm_hour = t.wHour;
  fields.tm_min = t.wMinute;
  fields.tm_sec = t.wSecond;
  fields.tm_wday = t.wDayOfWeek;
  return true;
}
